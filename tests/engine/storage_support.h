/*
 * Gives tests scratch storage on disk and a way to check what was logged. Both classes work by
 * lifetime: constructing one makes the directory or takes over the global log sink, and destroying
 * it undoes that. The file functions take full paths, which a test gets by joining a name to the
 * directory.
 */
#pragma once
// Small helpers for the engine tests: a real temporary directory, whole files and a log recorder.

#include <engine/Log.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace storage_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ta2-storage-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable string; on failure
        // it returns null and the path stays empty.
        char* made = ::mkdtemp(tmpl.data());
        m_path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form does not throw, which matters in a destructor.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Ends with '/'.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Records every log line while it lives, then puts the previous sink back.
class LogRecorder {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    LogRecorder() {
        // The sink holds this, so the recorder must not be copied, and nested recorders must end
        // in reverse order.
        m_previous = engine::setLogSink([this](engine::LogLevel level, const std::string& text) {
            m_lines.push_back({level, text});
        });
    }
    ~LogRecorder() { engine::setLogSink(m_previous); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const Line& l : m_lines)
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }

private:
    engine::LogSink m_previous;
    std::vector<Line> m_lines;
};

}  // namespace storage_test
