// The fire and ice levels of world 5 need what they teach: the shipped solution, replayed in a copy
// of the level whose cannon fires another kind of ragdoll, or without the fireball that does the
// work, does not pass. The copy is repacked from the source into a directory searched before the
// built assets.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

class FireIceLevelTest : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ta2-fireice-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Packs the changed level; returns how many items the change touched.
    int PackChanged(const Change& c) {
        const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
        std::vector<levelpacker::Item> items;
        std::string error;
        EXPECT_TRUE(levelpacker::ParseLevelFile(kLevelDir + "/" + name + ".level", items, error)) << error;
        int changed = 0;
        if (*c.dock) {
            changed = level_test::SwapItemType(items, c.dock, c.replace);
        } else {
            std::vector<levelpacker::Item> kept;
            for (levelpacker::Item& item : items)
                if (NameOf(item).rfind(c.replace, 0) == 0)
                    ++changed;
                else
                    kept.push_back(item);
            items.swap(kept);
        }
        EXPECT_TRUE(level_test::PackLevelInto(m_root, c.world, c.level, items));
        return changed;
    }
    fs::path m_root;
};

TEST_P(FireIceLevelTest, TheSolutionFailsWithoutWhatTheLevelTeaches) {
    const Change& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;

    // As shipped it passes; so the difference below is the change alone.
    const level_test::Outcome shipped = level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames);
    ASSERT_TRUE(shipped.passed) << name;

    ASSERT_GT(PackChanged(c), 0) << name << " has nothing to change for " << c.replace;
    const level_test::Outcome other =
        level_test::RunLevelFrom(c.world, c.level, script, {m_root.string(), kAssetDir}, kMaxFrames);
    ASSERT_TRUE(other.started) << name;
    EXPECT_FALSE(other.passed) << name << " passes with " << (*c.dock ? "" : "no ") << c.replace;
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
