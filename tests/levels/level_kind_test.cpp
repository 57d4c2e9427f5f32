// Levels built around one ragdoll kind: the shipped solution, played with a cannon of another kind in
// its place, does not pass. The level is repacked from its source into a directory searched before
// the built assets.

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

struct KindCase {
    int world;
    int level;
    const char* dock;     // the dock type the level uses
    const char* replace;  // the one put in its place
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level << " " << c.dock << " -> " << c.replace;
}

class LevelKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LevelKindTest, TheSolutionFailsWithAnotherKindOfRagdoll) {
    const KindCase& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    const level_test::RepackedRun run = level_test::RunShippedAndRepacked(
        kLevelDir, kAssetDir, c.world, c.level, kMaxFrames, [&c](std::vector<levelpacker::Item>& items) {
            return level_test::SwapItemType(items, c.dock, c.replace);
        });
    ASSERT_TRUE(run.loaded) << run.error;
    // As shipped it passes; so the difference below is the ragdoll's kind alone.
    ASSERT_TRUE(run.shipped.passed) << name;
    ASSERT_GT(run.changed, 0) << name << " has no " << c.dock;
    ASSERT_TRUE(run.repacked.started) << name;
    EXPECT_FALSE(run.repacked.passed) << name << " passes with " << c.replace;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelKindTest,
                         ::testing::Values(KindCase{4, 1, "HeavyCannonDock", "CannonDock"},
                                           KindCase{4, 8, "HeavyCannonDock", "CannonDock"},
                                           KindCase{4, 10, "HeavyCannonDock", "CannonDock"},
                                           KindCase{4, 12, "HeavyCannonDock", "CannonDock"},
                                           KindCase{4, 14, "HeavyCannonDock", "CannonDock"},
                                           KindCase{4, 15, "HeavyCannonDock", "CannonDock"},
                                           KindCase{5, 1, "FireCannonDock", "CannonDock"},
                                           KindCase{5, 1, "FireCannonDock", "IceCannonDock"},
                                           KindCase{5, 2, "FireCannonDock", "CannonDock"}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level) + "With" + info.param.replace;
                         });

}  // namespace
