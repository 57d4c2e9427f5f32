#pragma once
// A shipped level packed again with a change, into a folder the level runner searches before the
// shipped assets: how a test shows that a solution needs what the level teaches.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LevelSource.h"

namespace level_test {

// Turns every item of type `from` (and its picture from the common sheet) into `to`; returns how
// many items changed type.
inline int SwapItemType(std::vector<levelpacker::Item>& items, const std::string& from,
                        const std::string& to) {
    int swapped = 0;
    for (levelpacker::Item& item : items)
        for (auto& p : item.properties) {
            if (p.first == "ItemType" && p.second == from) {
                p.second = to;
                ++swapped;
            }
            if (p.first == "ItemResource" && p.second == "GameItems/Common/" + from + ".png")
                p.second = "GameItems/Common/" + to + ".png";
        }
    return swapped;
}

// Writes `items` as level world-level under root/GameData.
inline bool PackLevelInto(const std::filesystem::path& root, int world, int level,
                          const std::vector<levelpacker::Item>& items) {
    std::string packed;
    if (!levelpacker::Compress(levelpacker::WriteLevelXml(items), packed)) return false;
    const std::filesystem::path dir = root / "GameData" / std::to_string(world);
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / (std::to_string(world) + "-" + std::to_string(level) + ".data"),
                      std::ios::binary);
    out << packed;
    return bool(out);
}

}  // namespace level_test
