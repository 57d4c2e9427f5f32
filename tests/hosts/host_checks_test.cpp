// What the hosts say about the game they run: the level in the summary only inside a level, levels
// that cannot be loaded, asset folders that are not the game's, recordings made through the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

using namespace hosttest;

std::string gameCmd(const std::string& args) {
    return std::string("'") + TA2_HEADLESS_EXE + "' --null-renderer " + args;
}

// The events of a replay file, one text line per event, for comparing two recordings.
std::vector<std::string> EventsOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("tap ", 0) == 0 || line.rfind("touch ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(HostRecording, PlayingThroughTheMenusRecordsTheLevelPlayedAndReplaysIt) {
    TempDir dir;
    const std::string recording = dir.file("menus.replay");
    RunResult r = run(gameCmd("--no-logo --frames 1400 --writable '" + dir.file("progress") + "'" +
                              " --tap 633,218@120"    // play, on the cover
                              " --tap 130,190@250"    // world 1, on the world map
                              " --tap 150,345@420"    // level 1 of the grid
                              " --tap 351.8,307@900"  // the shot
                              " --record '" +
                              recording + "'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto played = parseSummary(r.out);
    ASSERT_EQ(played["world"], "1") << r.out;
    ASSERT_EQ(played["level"], "1") << r.out;
    const std::string text = slurp(recording);
    EXPECT_NE(text.find("world 1\nlevel 1\n"), std::string::npos) << text;
    ASSERT_EQ(EventsOf(text).size(), 1u) << text;

    RunResult again = run(gameCmd("--replay '" + recording + "'"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    auto replayed = parseSummary(again.out);
    EXPECT_EQ(replayed["world"], "1");
    EXPECT_EQ(replayed["level"], "1");
    EXPECT_EQ(replayed["shots"], played["shots"]);
    EXPECT_EQ(replayed["passed"], played["passed"]);
}

TEST(HostRecording, ATwoFingerRecordingReplaysExactly) {
    TempDir dir;
    // A second finger taps beside the shot, then both fingers touch at once.
    std::ofstream(dir.file("two.replay")) << "replay 1\nworld 1\nlevel 1\n"
                                             "touch 2 began 0 100 100\ntouch 2 began 1 700 100\n"
                                             "touch 3 ended 1 700 100\ntouch 3 ended 0 100 100\n"
                                             "touch 5 began 1 600 300\ntouch 6 ended 1 600 300\n"
                                             "tap 10 351.8 307\n";
    RunResult first =
        run(gameCmd("--replay '" + dir.file("two.replay") + "' --record '" + dir.file("again.replay") + "'"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> original = EventsOf(slurp(dir.file("two.replay")));
    EXPECT_EQ(EventsOf(slurp(dir.file("again.replay"))), original) << slurp(dir.file("again.replay"));

    RunResult second = run(gameCmd("--replay '" + dir.file("again.replay") + "'"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    auto a = parseSummary(first.out), b = parseSummary(second.out);
    for (const char* key : {"frames", "world", "level", "shots", "stars", "passed"})
        EXPECT_EQ(a[key], b[key]) << key;
}

}  // namespace
