// The shipped levels and their recorded solutions: each level is packed, each has a solution, and
// each solution passes its level within the level's three-star shot count, in this process and
// through the headless host.

#include <gtest/gtest.h>
#include <ostream>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "level_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
// Far more than any solution needs: a run that has not passed by then has failed.
const unsigned kMaxFrames = 60 * 60;

using level_test::ShippedLevel;

std::vector<ShippedLevel> ShippedLevels() {
    return level_test::ShippedLevels(kLevelDir);
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    pclose(pipe);
    return out;
}

class LevelSolutionTest : public ::testing::TestWithParam<ShippedLevel> {};

TEST(ShippedLevelsTest, TheFirstFiveOfWorldOneArePackedWithSolutions) {
    const std::vector<ShippedLevel> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 5u);
    for (int level = 1; level <= 5; ++level) {
        const std::string name = "1-" + std::to_string(level);
        EXPECT_TRUE(fs::exists(kLevelDir + "/" + name + ".replay")) << name;
        EXPECT_TRUE(fs::exists(kAssetDir + "/GameData/1/" + name + ".data")) << name;
    }
}

// The tests are listed when this executable is built, from the files it was built with: those must
// be the ones here, or a level would go untested.
TEST(ShippedLevelsTest, EveryLevelAndSolutionHereIsListed) {
    const std::set<std::string> built = {
#include "shipped_levels.inc"
    };
    std::set<std::string> here;
    for (const fs::directory_entry& entry : fs::directory_iterator(kLevelDir)) {
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, std::regex("[0-9]+-[0-9]+\\.(level|replay)"))) here.insert(file);
    }
    EXPECT_EQ(built, here);
}

TEST_P(LevelSolutionTest, PassesWithinThreeStarShots) {
    const ShippedLevel& level = GetParam();
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + level.name + ".replay", script, error)) << error;
    EXPECT_EQ(script.world, level.world);
    EXPECT_EQ(script.level, level.level);

    const level_test::Outcome outcome =
        level_test::RunLevel(level.world, level.level, script, kAssetDir, kMaxFrames);
    ASSERT_TRUE(outcome.started) << level.name << ": the level never started";
    EXPECT_TRUE(outcome.passed) << level.name << " after " << outcome.frames << " frames";
    EXPECT_GT(outcome.threeStarShots, 0);
    EXPECT_LE(outcome.shots, outcome.threeStarShots) << level.name;
    EXPECT_EQ(outcome.stars, 3) << level.name;
}

// Play frames count from the moment the level runs, so the gift animation in front of world 1,
// level 5 on a fresh installation does not shift the solution.
TEST(ShippedLevelsTest, SolutionOfTheGiftLevelPlaysTheSameAfterTheGift) {
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/1-5.replay", script, error)) << error;
    unsigned firstRunning = 0, frame = 0;
    const level_test::Outcome outcome = level_test::RunLevel(
        1, 5, script, kAssetDir, kMaxFrames, 30,
        [&](unsigned f) {
            frame = f;
            if (firstRunning == 0 && Replay::IsLevelRunning()) firstRunning = f;
        },
        true);
    EXPECT_TRUE(GameStatus::s_HasGaveGameItem);
    EXPECT_TRUE(outcome.passed) << "play began at frame " << firstRunning << ", ended at " << frame;
    EXPECT_LE(outcome.shots, outcome.threeStarShots);
}

TEST_P(LevelSolutionTest, PassesThroughTheHeadlessHost) {
    const ShippedLevel& level = GetParam();
    const std::string help = RunCommand(std::string("\"") + TA2_HEADLESS_EXE + "\" --help 2>&1");
    if (help.find("--replay") == std::string::npos)
        GTEST_SKIP() << "the headless host does not replay scripts yet";
    const std::string summary =
        RunCommand(std::string("\"") + TA2_HEADLESS_EXE + "\" --null-renderer --assets \"" + kAssetDir +
                   "\" --world " + std::to_string(level.world) + " --level " + std::to_string(level.level) +
                   " --replay \"" + kLevelDir + "/" + level.name + ".replay\" 2>/dev/null");
    EXPECT_NE(summary.find("\"passed\": true"), std::string::npos) << summary;
    std::smatch shots;
    ASSERT_TRUE(std::regex_search(summary, shots, std::regex("\"shots\": ([0-9]+)"))) << summary;
    std::smatch three;
    std::ifstream source(kLevelDir + "/" + level.name + ".level");
    std::stringstream text;
    text << source.rdbuf();
    const std::string body = text.str();
    ASSERT_TRUE(std::regex_search(body, three, std::regex("3StarRagdolls=([0-9]+)")));
    EXPECT_LE(std::stoi(shots[1]), std::stoi(three[1])) << summary;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelSolutionTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level);
                         });

}  // namespace
