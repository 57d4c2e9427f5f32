// What the hosts say about the game they run: the level in the summary only inside a level, levels
// that cannot be loaded, asset folders that are not the game's, recordings made through the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_support.h"

namespace {

using namespace hosttest;

std::string game(const std::string& args) {
    return std::string("'") + TA2_HEADLESS_EXE + "' --null-renderer " + args;
}

TEST(HostSummary, OutsideALevelWorldAndLevelAreNull) {
    RunResult r = run(game("--no-logo --frames 30"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = parseSummary(r.out);
    EXPECT_EQ(s["scene"], "CoverLayer");
    EXPECT_EQ(s["world"], "null") << r.out;
    EXPECT_EQ(s["level"], "null") << r.out;

    r = run(game("--world 1 --level 2 --frames 30"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    s = parseSummary(r.out);
    EXPECT_EQ(s["world"], "1") << r.out;
    EXPECT_EQ(s["level"], "2") << r.out;
}

}  // namespace
