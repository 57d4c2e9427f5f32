#pragma once
// File access: asset search paths, whole-file reads, the writable directory, listing and removal.

#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Asset roots, searched in order. Relative names are looked up under each root; absolute
    // paths are used as they are.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of an existing file, or the empty text when no root holds it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Reads the whole file into `out`. False (and `out` empty) when it is missing or unreadable.
    bool getFileData(const std::string& name, std::string& out) const;

    // A directory the game may write to; always ends with '/'. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Writes `data` to `path` atomically: a temporary file beside it, flushed to disk, then renamed.
    bool writeFileAtomically(const std::string& path, const std::string& data) const;
    // Plain file names (no "." or "..") in a directory; empty when it cannot be read.
    std::vector<std::string> listDirectory(const std::string& dir) const;
    bool removeFile(const std::string& path) const;

private:
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace engine
