// Levels built around one ragdoll kind: the shipped solution, played with a cannon of another kind in
// its place, does not pass. The level is repacked from its source into a directory searched before
// the built assets.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "level_repack.h"
#include "level_runner.h"

namespace {

namespace fs = std::filesystem;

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

class LevelKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ta2-kind-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Packs the level with every dock of type `from` (and its picture) turned into `to`.
    int PackWithDock(const KindCase& c) {
        const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
        std::vector<levelpacker::Item> items;
        std::string error;
        EXPECT_TRUE(levelpacker::ParseLevelFile(kLevelDir + "/" + name + ".level", items, error)) << error;
        const int swapped = level_test::SwapItemType(items, c.dock, c.replace);
        EXPECT_TRUE(level_test::PackLevelInto(m_root, c.world, c.level, items));
        return swapped;
    }
    fs::path m_root;
};

TEST_P(LevelKindTest, TheSolutionFailsWithAnotherKindOfRagdoll) {
    const KindCase& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;

    // As shipped it passes; so the difference below is the ragdoll's kind alone.
    const level_test::Outcome shipped = level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames);
    ASSERT_TRUE(shipped.passed) << name;

    ASSERT_GT(PackWithDock(c), 0) << name << " has no " << c.dock;
    const level_test::Outcome other =
        level_test::RunLevelFrom(c.world, c.level, script, {m_root.string(), kAssetDir}, kMaxFrames);
    ASSERT_TRUE(other.started) << name;
    EXPECT_FALSE(other.passed) << name << " passes with " << c.replace;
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
