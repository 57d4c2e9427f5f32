// ta2_levellint: finds every problem of a level before it runs.
//   ta2_levellint [--assets DIR] [--world W] [--quiet] FILE...
// FILE is a level source (W-L.level, with its includes), or a packed level (plain .xml or the
// compressed .data the game ships). Prints "FILE:LINE: ItemName: error: what" for each error, then the
// warnings, then a count per file. Exits 1 when any file has an error, 2 when a file cannot be read.

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "LevelLint.h"
#include "LevelSource.h"
#include "WorldFrames.h"

#ifndef TA2_DEFAULT_ASSET_DIR
#define TA2_DEFAULT_ASSET_DIR "build/assets"
#endif

namespace {

// The stream is binary so that a compressed level arrives byte for byte; a text-mode stream may
// translate line ends on some platforms.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    out = all.str();
    return true;
}

// A zlib or gzip stream, whole; false when it is neither.
bool Inflate(const std::string& packed, std::string& out) {
    // Inflates in steps of up to 16 KiB until zlib stops returning Z_OK. A stream that is cut
    // short ends the loop with an error code instead of Z_STREAM_END, so a partial level is
    // refused even though `out` already holds some text.
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // 15 is the largest window size, and adding 32 makes zlib detect a zlib or gzip header by
    // itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    out.clear();
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Output beyond 64 MiB counts as bad data, so a small file that expands enormously cannot
        // use up memory.
        if (out.size() > 64u * 1024 * 1024) result = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

// Picks the reader by the file's ending: .xml is read as it is, .data is inflated first, and other
// names go to the source parser, which opens the file and its includes itself. The ending is
// matched with its case, so "1-2.XML" is parsed as a level source.
bool ReadItems(const std::string& path, std::vector<levelpacker::Item>& items, std::string& error) {
    const auto ends = [&path](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return path.size() >= n && path.compare(path.size() - n, n, suffix) == 0;
    };
    if (!ends(".xml") && !ends(".data")) return levelpacker::ParseLevelFile(path, items, error);
    std::string text;
    if (!ReadFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    if (ends(".data")) {
        std::string xml;
        if (!Inflate(text, xml)) {
            error = path + ": not a compressed level";
            return false;
        }
        text.swap(xml);
    }
    return levellint::ReadLevelXml(text, path, items, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = TA2_DEFAULT_ASSET_DIR;
    int forcedWorld = 0;
    bool quiet = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last fails the `i + 1 < argc` test and falls
        // through to the usage branch, because it starts with "-". Files are collected and linted
        // after the loop, so an option applies to them wherever it stands.
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--world" && i + 1 < argc) {
            forcedWorld = std::atoi(argv[++i]);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h" || (!arg.empty() && arg[0] == '-')) {
            std::fprintf(
                arg == "--help" || arg == "-h" ? stdout : stderr,
                "usage: %s [--assets DIR] [--world W] [--quiet] FILE.level|FILE.xml|FILE.data...\n"
                "  --assets DIR  the built assets whose sheets the pictures must be in (default %s)\n"
                "  --world W     the world whose sheets apply (default: from the file name W-L)\n"
                "  --quiet       print nothing for a clean file\n",
                argv[0], TA2_DEFAULT_ASSET_DIR);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "%s: no level given (--help)\n", argv[0]);
        return 2;
    }
    int status = 0;
    // Frames are loaded once per world and kept here, so linting ten levels of world 3 reads its
    // sheets a single time.
    std::map<int, std::set<std::string>> framesOfWorld;
    for (const std::string& path : files) {
        std::vector<levelpacker::Item> items;
        std::string error;
        // Tested before ReadItems so that a missing level gives status 2; a failure inside
        // ReadItems counts as an error of the level and gives 1.
        if (!std::ifstream(path)) {
            std::printf("%s: error: cannot be read\n", path.c_str());
            status = 2;
            continue;
        }
        if (!ReadItems(path, items, error)) {
            // A source the packer refuses is an error of the level itself, at its line.
            std::smatch at;
            // Splits "a/1-2.level:14: no template" into "a/1-2.level:14" and the message, to print
            // it in the same shape as a finding. The message part uses [\s\S] because "." does not
            // match a line break. XML errors without a line number take the other branch.
            if (std::regex_match(error, at, std::regex("(.*?:[0-9]+): ([\\s\\S]*)")))
                std::printf("%s: (source): error: %s\n", at[1].str().c_str(), at[2].str().c_str());
            else
                std::printf("%s: error: %s\n", path.c_str(), error.c_str());
            status = std::max(status, 1);
            continue;
        }
        levellint::LintContext context;
        // 0 means that no world is known. A --world value that atoi reads as 0 therefore falls
        // back to the file name, and without a world the pictures stay unchecked.
        context.world = forcedWorld ? forcedWorld : levellint::WorldOfFile(path);
        if (context.world) {
            if (!framesOfWorld.count(context.world) &&
                !levellint::WorldFrames(assets, context.world, framesOfWorld[context.world], error)) {
                std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
                return 2;
            }
            context.frames = framesOfWorld[context.world];
            context.framesKnown = true;
        }
        const std::vector<levellint::Finding> findings = levellint::Lint(items, context);
        int errors = 0;
        for (const levellint::Finding& f : findings) {
            std::printf("%s\n", levellint::Format(f).c_str());
            // `error` adds 1 for an error and 0 for a warning, so the warnings in the count line
            // are the findings left over.
            errors += f.error;
        }
        if (errors) status = 1;
        if (!quiet || !findings.empty())
            std::printf("%s: %d error%s, %d warning%s%s\n", path.c_str(), errors, errors == 1 ? "" : "s",
                        int(findings.size()) - errors, findings.size() - errors == 1 ? "" : "s",
                        context.framesKnown ? "" : " (no world: pictures not checked)");
    }
    return status;
}
