// The fire and ice levels of world 5 need what they teach: the shipped solution, replayed in a copy
// of the level whose cannon fires another kind of ragdoll, or without the fireball that does the
// work, does not pass. The copy is repacked from the source into a directory searched before the
// built assets.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "level_repack.h"
#include "level_runner.h"

namespace {

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 40;

// One change to a level: every dock of type `dock` becomes `replace` (with its picture), or, when
// `dock` is empty, every item whose name starts with `replace` is left out.
struct Change {
    int world;
    int level;
    const char* dock;
    const char* replace;
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level << " " << c.dock << " -> " << c.replace;
}

std::string NameOf(const levelpacker::Item& item) {
    for (const auto& p : item.properties)
        if (p.first == "ItemName") return p.second;
    return "";
}

class FireIceLevelTest : public ::testing::TestWithParam<Change> {};

// The change: the dock type swapped for another, or (no dock) the items whose names start with
// `replace` taken out.
int Apply(const Change& c, std::vector<levelpacker::Item>& items) {
    if (*c.dock) return level_test::SwapItemType(items, c.dock, c.replace);
    int removed = 0;
    std::vector<levelpacker::Item> kept;
    for (levelpacker::Item& item : items)
        if (NameOf(item).rfind(c.replace, 0) == 0)
            ++removed;
        else
            kept.push_back(item);
    items.swap(kept);
    return removed;
}

TEST_P(FireIceLevelTest, TheSolutionFailsWithoutWhatTheLevelTeaches) {
    const Change& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    const level_test::RepackedRun run = level_test::RunShippedAndRepacked(
        kLevelDir, kAssetDir, c.world, c.level, kMaxFrames,
        [&c](std::vector<levelpacker::Item>& items) { return Apply(c, items); });
    ASSERT_TRUE(run.loaded) << run.error;
    // As shipped it passes; so the difference below is the change alone.
    ASSERT_TRUE(run.shipped.passed) << name;
    ASSERT_GT(run.changed, 0) << name << " has nothing to change for " << c.replace;
    ASSERT_TRUE(run.repacked.started) << name;
    EXPECT_FALSE(run.repacked.passed) << name << " passes with " << (*c.dock ? "" : "no ") << c.replace;
}

INSTANTIATE_TEST_SUITE_P(
    World5, FireIceLevelTest,
    ::testing::Values(
        Change{5, 3, "FireCannonDock", "CannonDock"}, Change{5, 3, "FireCannonDock", "IceCannonDock"},
        Change{5, 4, "", "FireBall"}, Change{5, 5, "IceCannonDock", "CannonDock"},
        Change{5, 5, "IceCannonDock", "FireCannonDock"}, Change{5, 6, "FireCannonDock", "CannonDock"},
        Change{5, 6, "IceCannonDock", "CannonDock"}, Change{5, 7, "", "FireBall"},
        Change{5, 8, "FireCannonDock", "CannonDock"}, Change{5, 9, "IceCannonDock", "CannonDock"},
        Change{5, 9, "IceCannonDock", "FireCannonDock"}, Change{5, 10, "FireCannonDock", "CannonDock"},
        Change{5, 11, "FireCannonDock", "CannonDock"}, Change{5, 12, "FireCannonDock", "CannonDock"},
        Change{5, 12, "IceCannonDock", "CannonDock"}, Change{5, 13, "FireCannonDock", "CannonDock"},
        Change{5, 14, "FireCannonDock", "CannonDock"}, Change{5, 14, "IceCannonDock", "CannonDock"},
        Change{5, 15, "FireCannonDock", "CannonDock"}),
    [](const ::testing::TestParamInfo<Change>& info) {
        const Change& c = info.param;
        return "World" + std::to_string(c.world) + "Level" + std::to_string(c.level) +
               (*c.dock ? std::string(c.dock) + "As" : std::string("Without")) + c.replace;
    });

}  // namespace
