// The game as a player meets it, through the headless host: cover, world map, level grid, a level
// played from its recorded solution, the win dialog, and on to the next level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"
#include "host_support.h"

namespace {

using namespace hosttest;

TEST(GameFlow, CoverToWorldToLevelToWinToTheNextLevel) {
    TempDir dir;
    // The solution of level 1-1 without its level lines, so the run starts at the cover.
    std::ofstream(dir.file("aim.replay")) << "replay 1\ntap 10 351.8 307\n";
    std::string shots;
    for (const char* shot : {"cover.png@110", "worlds.png@240", "levels.png@410", "play.png@700",
                             "win.png@1290", "next.png@1500"})
        shots += " --screenshot '" + dir.file(shot) + "'";
    RunResult r = run(std::string("'") + TA2_HEADLESS_EXE + "' --no-logo --frames 1500 --writable '" +
                      dir.file("progress") + "'" +
                      " --tap 633,218@120"  // play, on the cover
                      " --tap 130,190@250"  // world 1, on the world map
                      " --tap 150,345@420"  // level 1, top left of the grid
                      " --replay '" +
                      dir.file("aim.replay") + "'" + " --tap 560,92@1300" +  // next, on the win dialog
                      shots);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = parseSummary(r.out);
    EXPECT_EQ(s["scene"], "GameLayer");
    EXPECT_EQ(s["world"], "1");
    EXPECT_EQ(s["level"], "2");
    EXPECT_EQ(s["log_errors"], "0") << r.err;
    EXPECT_EQ(s["screenshots"], "6");

    // The pass was saved: three stars for 1-1 and the coins for them.
    engine::FileUtils::getInstance()->setWritablePath(dir.file("progress/"));
    engine::UserDefaults::resetInstance();
    engine::UserDefaults* saved = engine::UserDefaults::getInstance();
    EXPECT_EQ(saved->getIntegerForKey("LevelPassedStars_1_1", 0), 3);
    EXPECT_EQ(saved->getIntegerForKey("Coins", 0), 45);
}

}  // namespace

namespace {

using namespace hosttest;

// Progress written just before the process is killed outright is there at the next start: every
// write is flushed through a temporary file and a rename.
TEST(GameFlow, SettingSavedBeforeAKillIsThereAfterARestart) {
    TempDir dir;
    const std::string progress = dir.file("progress");
    // The sound switch on the cover, tapped in frame 100; the run goes on until it is killed.
    RunResult killed =
        run("timeout -s KILL 3 '" + std::string(TA2_HEADLESS_EXE) +
            "' --null-renderer --no-logo --frames 100000000 --writable '" + progress + "' --tap 752,54@100");
    EXPECT_NE(killed.exitCode, 0);  // it did not get to finish
    EXPECT_TRUE(killed.out.empty()) << killed.out;

    engine::FileUtils::getInstance()->setWritablePath(progress + "/");
    engine::UserDefaults::resetInstance();
    EXPECT_FALSE(engine::UserDefaults::getInstance()->getBoolForKey("IsSoundEnabled", true));

    // And the game starts on it: the cover comes up with the sound off, nothing set aside as damaged.
    RunResult again = run(std::string("'") + TA2_HEADLESS_EXE +
                          "' --null-renderer --no-logo --frames 30 --writable '" + progress + "'");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(parseSummary(again.out)["log_errors"], "0") << again.err;
    for (const auto& entry : std::filesystem::directory_iterator(progress))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

}  // namespace
