#pragma once
// File access: asset search paths, whole-file reads, the writable directory, listing and removal.

#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Asset roots, searched in order. Relative names are looked up under each root (or in the
    // current directory when there is none); absolute paths are used as they are.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of an existing file, or the empty text when no root holds it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Reads the whole file into `out`. False (and `out` empty) when it is missing or unreadable.
    bool getFileData(const std::string& name, std::string& out) const;
    // Reads the file at `path` as it stands (absolute, or relative to the working directory),
    // without the asset roots: for files in the writable directory. Same results as getFileData.
    bool readFile(const std::string& path, std::string& out) const;

    // A directory the game may write to; always ends with '/'. Created on first use. Unless a host
    // sets one, it is $TA2_WRITABLE_DIR, else "writable/" in the current directory.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);  // "" restores the default

    // Writes `data` to `path` atomically: a temporary file beside it ("<path>.tmp-XXXXXX"), flushed
    // to disk, then renamed. On failure the previous file is untouched, the temporary file is gone
    // and one error line is logged.
    bool writeFileAtomically(const std::string& path, const std::string& data) const;
    // The names of the entries of a directory (no "." or ".."), sorted; empty when it cannot be read.
    std::vector<std::string> listDirectory(const std::string& dir) const;
    bool removeFile(const std::string& path) const;

private:
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace engine
