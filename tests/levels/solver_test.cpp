// The solver from a level source, as a designer runs it: it packs the level afresh, finds a line of
// shots without the level's own solution, says so in one line, and writes a replay that passes the
// level when it is played as the tests and the hosts play it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "level_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(SolverTest, SolvesALevelSourceFromScratchAndItsReplayPasses) {
    char pattern[] = "/tmp/ta2-solver-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string out = pattern;
    const std::string command = std::string("\"") + TA2_SOLVER_EXE +
                                "\" --workers 3 --shots 2 --time 120 --out \"" + out + "\" \"" +
                                TA2_SOURCE_DIR + "/assets/levels/1-1.level\" 2>&1";
    std::string printed;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) printed += buffer;
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_TRUE(
        std::regex_search(printed, std::regex("^1-1: solved, 1 shot, [0-9]+ simulations, [0-9.]+ s -> ")))
        << printed;

    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(out + "/1-1.replay", script, error)) << error << "\n" << printed;
    EXPECT_EQ(script.world, 1);
    EXPECT_EQ(script.level, 1);
    const level_test::Outcome outcome =
        level_test::RunLevel(1, 1, script, std::string(TA2_BINARY_DIR) + "/assets", 60 * 60);
    EXPECT_TRUE(outcome.passed);
    EXPECT_EQ(outcome.shots, 1);
    std::error_code ignored;
    fs::remove_all(out, ignored);
}

}  // namespace
