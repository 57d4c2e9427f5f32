#pragma once
// Running the host programs from tests: a temporary directory, a command with its exit code and
// captured output, the JSON summary line, and decoded screenshots.

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

namespace hosttest {

struct RunResult {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ta2-hosts-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        m_path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs `command` through the shell with a time limit; stdout and stderr are captured apart.
inline RunResult run(const std::string& command) {
    static TempDir scratch;
    std::string out = scratch.file("out.txt"), err = scratch.file("err.txt");
    std::string full = "timeout 120 " + command + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(full.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// The flat JSON object of the summary line: key -> value text (strings without their quotes).
inline std::map<std::string, std::string> parseSummary(const std::string& line) {
    std::map<std::string, std::string> fields;
    size_t i = line.find('{');
    if (i == std::string::npos) return fields;
    ++i;
    while (i < line.size()) {
        size_t k0 = line.find('"', i);
        if (k0 == std::string::npos) break;
        size_t k1 = line.find('"', k0 + 1);
        size_t colon = line.find(':', k1);
        if (k1 == std::string::npos || colon == std::string::npos) break;
        std::string key = line.substr(k0 + 1, k1 - k0 - 1);
        size_t v = line.find_first_not_of(' ', colon + 1);
        std::string value;
        if (v != std::string::npos && line[v] == '"') {
            size_t v1 = line.find('"', v + 1);
            value = line.substr(v + 1, v1 - v - 1);
            i = v1 + 1;
        } else {
            size_t v1 = line.find_first_of(",}", v);
            value = line.substr(v, v1 - v);
            i = v1;
        }
        fields[key] = value;
        i = line.find_first_of(",}", i);
        if (i == std::string::npos || line[i] == '}') break;
        ++i;
    }
    return fields;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool load(const std::string& path) { return engine::decodePNG(slurp(path), width, height, rgba); }
    // x from the left, y from the top.
    std::vector<int> at(int x, int y) const {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

}  // namespace hosttest
