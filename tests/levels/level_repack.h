#pragma once
// A shipped level packed again with a change, into a folder the level runner searches before the
// shipped assets: how a test shows that a solution needs what the level teaches.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "LevelSource.h"
#include "Replay.h"
#include "level_runner.h"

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

// How a level's recorded solution did as shipped and with the level changed.
struct RepackedRun {
    bool loaded = false;  // the solution and the level source could be read
    std::string error;
    int changed = 0;  // what the change reported it touched
    Outcome shipped, repacked;
};

// Plays the shipped solution of world-level, then changes the level's source with `change` (which
// returns how many items it touched), packs it into a temporary folder searched first and plays the
// same solution on it.
inline RepackedRun RunShippedAndRepacked(const std::string& levelDir, const std::string& assetDir, int world,
                                         int level, unsigned maxFrames,
                                         const std::function<int(std::vector<levelpacker::Item>&)>& change) {
    RepackedRun run;
    const std::string name = std::to_string(world) + "-" + std::to_string(level);
    Replay::Script script;
    std::vector<levelpacker::Item> items;
    if (!Replay::Load(levelDir + "/" + name + ".replay", script, run.error) ||
        !levelpacker::ParseLevelFile(levelDir + "/" + name + ".level", items, run.error))
        return run;
    run.loaded = true;
    run.shipped = RunLevel(world, level, script, assetDir, maxFrames);
    run.changed = change(items);
    char pattern[] = "/tmp/ta2-repack-XXXXXX";
    if (!mkdtemp(pattern)) return run;
    const std::filesystem::path root = pattern;
    if (PackLevelInto(root, world, level, items))
        run.repacked = RunLevelFrom(world, level, script, {root.string(), assetDir}, maxFrames);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return run;
}

}  // namespace level_test
