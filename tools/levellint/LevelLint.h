#pragma once
// The level linter: every problem a level has before it runs, found from its items alone. Each
// finding names the file and line of the item, the item and what is wrong; errors break the level
// (the game would log a problem, fall back to a default or lose a mechanism), warnings are likely
// mistakes.

#include <set>
#include <string>
#include <vector>

#include "LevelSource.h"

namespace levellint {

struct Finding {
    std::string file;
    int line = 0;
    std::string item;
    bool error = true;
    std::string what;
};

struct LintContext {
    int world = 0;                 // 0: not known (no picture check)
    bool framesKnown = false;      // `frames` holds every frame the world's play scene loads
    std::set<std::string> frames;  // sprite-frame names
};

// Every finding, errors first, each group in file order.
std::vector<Finding> Lint(const std::vector<levelpacker::Item>& items, const LintContext& context);
// "FILE:LINE: ItemName: error: what" (or "warning: ").
std::string Format(const Finding& finding);
// The world of a level file named "<world>-<level>.level" (or .xml, .data); 0 for any other name.
int WorldOfFile(const std::string& path);
// Reads the game's level XML (plain, as ta2_levelpacker --xml writes it) into items numbered by
// their line in the document. False, with what is wrong, on a document the game cannot read.
bool ReadLevelXml(const std::string& xml, const std::string& file, std::vector<levelpacker::Item>& items,
                  std::string& error);

}  // namespace levellint
