#pragma once
// What every fuzz target shares: a private temporary asset root and writable directory, the log
// kept in memory, and the check that stops the run when a property does not hold.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fuzz {

namespace fs = std::filesystem;

// Stops the run with the property that broke; libFuzzer keeps the input that did it.
inline void Require(bool holds, const char* property, const std::string& detail = "") {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s%s%s\n", property, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// The lines the code under test logged since the last Clear().
inline std::vector<std::string>& Log() {
    static std::vector<std::string> lines;
    return lines;
}

// A fresh temporary folder holding "assets/" (searched first, then the built game assets when
// `withGameAssets`) and "writable/", set up once per process and removed at exit.
inline const fs::path& Root(bool withGameAssets = false) {
    static fs::path root;
    if (!root.empty()) return root;
    char pattern[] = "/tmp/ta2-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) Require(false, "a temporary folder can be made");
    root = pattern;
    fs::create_directories(root / "assets");
    fs::create_directories(root / "writable");
    std::vector<std::string> paths = {(root / "assets").string()};
    if (withGameAssets) paths.push_back(TA2_BUILT_ASSETS);
    engine::FileUtils::getInstance()->setSearchPaths(paths);
    engine::FileUtils::getInstance()->setWritablePath((root / "writable").string());
    engine::setLogSink([](engine::LogLevel, const std::string& line) {
        if (Log().size() < 10000) Log().push_back(line);
    });
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    return root;
}

inline void WriteFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

}  // namespace fuzz
