// ta2_levelpacker: turns a level source into the game's level file.
//   ta2_levelpacker SOURCE.level OUTPUT.data   the zlib-compressed level (what the game ships)
//   ta2_levelpacker --xml SOURCE.level OUTPUT.xml   the plain XML, for reading or for the .xml loader

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelSource.h"

namespace {

bool WriteFile(const std::string& path, const std::string& data) {
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!file) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool xml = false;
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--xml") {
        xml = true;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: %s [--xml] SOURCE.level OUTPUT\n", argv[0]);
        return 2;
    }
    const std::string source = argv[first], output = argv[first + 1];
    std::vector<levelpacker::Item> items;
    std::string error;
    if (!levelpacker::ParseLevelFile(source, items, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string data = levelpacker::WriteLevelXml(items);
    if (!xml && !levelpacker::Compress(data, data)) {
        std::fprintf(stderr, "%s: compression failed\n", source.c_str());
        return 1;
    }
    if (!WriteFile(output, data)) {
        std::fprintf(stderr, "%s: cannot be written\n", output.c_str());
        return 1;
    }
    return 0;
}
