// The hosts run as programs: flags, exit codes, the one-line JSON summary, screenshots and
// scripted input (headless), and the desktop window under a virtual X server.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Texture2D.h"
#include "host_support.h"

namespace {

using namespace hosttest;

// These runs check the host itself, so they show the engine's demo scene rather than the game.
std::string headless(const std::string& args) {
    return std::string("'") + TA2_HEADLESS_EXE + "' --demo " + args;
}

TEST(HeadlessHost, RunsItsFramesAndPrintsOneSummaryLine) {
    RunResult r = run(headless("--frames 120"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    auto s = parseSummary(r.out);
    EXPECT_EQ(s["frames"], "120");
    EXPECT_EQ(s["scene"], "PlaceholderLayer");
    EXPECT_EQ(s["log_errors"], "0");
    EXPECT_EQ(s["renderer"], "gles2") << r.err;
    EXPECT_GT(std::stoi(s["draw_calls"]), 0);
    // The keys scripts read come first, in this order.
    EXPECT_EQ(r.out.find("{\"frames\": 120, \"scene\": "), 0u) << r.out;
}

TEST(HeadlessHost, NullRendererRunsWithoutGL) {
    RunResult r = run(headless("--null-renderer --frames 30"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = parseSummary(r.out);
    EXPECT_EQ(s["frames"], "30");
    EXPECT_EQ(s["renderer"], "null");
    EXPECT_GT(std::stoi(s["draw_calls"]), 0);  // counted as the GL renderer would batch them
}

TEST(HeadlessHost, ScreenshotShowsTheSceneAndATapMovesTheMarker) {
    TempDir dir;
    RunResult r = run(headless("--frames 12 --screenshot '" + dir.file("before.png") +
                               "@4' --tap 400,300@5 --screenshot '" + dir.file("after.png") + "@10'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(parseSummary(r.out)["screenshots"], "2");
    Picture before, after;
    ASSERT_TRUE(before.load(dir.file("before.png")));
    ASSERT_TRUE(after.load(dir.file("after.png")));
    ASSERT_EQ(after.width, 800);
    ASSERT_EQ(after.height, 480);
    // Design point (400 + 18, 300) lies on the marker ring; y up becomes row 480 - 300 from the top.
    std::vector<int> bg = before.at(418, 180), ring = after.at(418, 180);
    EXPECT_EQ(bg, (std::vector<int>{34, 48, 74}));  // the layer's colour
    EXPECT_NEAR(ring[0], 255, 6);
    EXPECT_NEAR(ring[1], 80, 12);
    EXPECT_NEAR(ring[2], 60, 12);
}

TEST(HeadlessHost, SameInputGivesTheSameFrames) {
    TempDir dir;
    std::string args = "--frames 40 --tap 200,100@3 --screenshot '";
    ASSERT_EQ(run(headless(args + dir.file("a.png") + "@40'")).exitCode, 0);
    ASSERT_EQ(run(headless(args + dir.file("b.png") + "@40'")).exitCode, 0);
    EXPECT_EQ(slurp(dir.file("a.png")), slurp(dir.file("b.png")));
}

TEST(HeadlessHost, BackKeyEndsThePlaceholderEarly) {
    RunResult r = run(headless("--frames 100 --back @10"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(parseSummary(r.out)["frames"], "10");
}

TEST(HeadlessHost, OtherSurfaceSizesFillWithTheDesignArea) {
    TempDir dir;
    RunResult r = run(headless("--size 1000x480 --frames 2 --screenshot '" + dir.file("wide.png") + "@2'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(dir.file("wide.png")));
    EXPECT_EQ(p.width, 1000);
    EXPECT_EQ(p.height, 480);
    // Covered edge to edge: the layer colour reaches every corner.
    for (auto xy : {std::pair<int, int>{0, 0}, {999, 0}, {0, 479}, {999, 479}})
        EXPECT_EQ(p.at(xy.first, xy.second), (std::vector<int>{34, 48, 74})) << xy.first << "," << xy.second;
}

TEST(HeadlessHost, SlowestFrameIsLookedForFromTheFrameAsked) {
    for (const char* from : {"@2", "@25"}) {
        RunResult r = run(headless(std::string("--frames 30 --real-time --time-from ") + from));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto s = parseSummary(r.out);
        EXPECT_EQ(s["frames"], "30");
        EXPECT_GE(std::stoi(s["slowest_frame"]), std::stoi(from + 1)) << from;
    }
}

TEST(HeadlessHost, UnreachedScreenshotFailsTheRun) {
    TempDir dir;
    RunResult r = run(headless("--frames 5 --screenshot '" + dir.file("late.png") + "@50'"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(parseSummary(r.out)["log_errors"], "1");
    EXPECT_FALSE(std::filesystem::exists(dir.file("late.png")));
}

TEST(HeadlessHost, BadFlagsAreRefusedWithUsage) {
    for (const char* args : {"--frames -3", "--frames", "--tap 1,2", "--tap x,2@3", "--size 0x10",
                             "--screenshot out.png", "--screenshot out.png@0", "--bogus", "--tap nan,2@3",
                             "--time-from 5", "--time-from @x"}) {
        RunResult r = run(headless(args));
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

bool haveXvfb() {
    return std::string(TA2_XVFB_RUN).find("NOTFOUND") == std::string::npos && *TA2_XVFB_RUN;
}

// In sanitizer builds the window system's own libraries (D-Bus, the X11 GL drivers) leave a few
// allocations behind at exit that the leak checker would turn into a failed run; the desktop
// code's own leaks are covered by the in-process DesktopInput tests.
const char* const kQuietLeaks = "ASAN_OPTIONS=detect_leaks=0";

std::string desktopUnderXvfb(const std::string& args) {
    return std::string("env SDL_AUDIODRIVER=dummy ") + kQuietLeaks + " '" + TA2_XVFB_RUN + "' -a '" +
           TA2_DESKTOP_EXE + "' --demo " + args;
}

TEST(DesktopHost, RunsThirtyFramesInAWindowAndExits) {
    ASSERT_TRUE(haveXvfb()) << "xvfb-run is needed (scripts/bootstrap installs it)";
    TempDir dir;
    RunResult r = run(desktopUnderXvfb("--frames 30 --screenshot '" + dir.file("window.png") + "@30'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(dir.file("window.png")));
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.at(5, 5), (std::vector<int>{34, 48, 74}));
}

TEST(DesktopHost, WindowOfAnotherShapeIsFilled) {
    ASSERT_TRUE(haveXvfb());
    TempDir dir;
    RunResult r =
        run(desktopUnderXvfb("--size 640x640 --frames 3 --screenshot '" + dir.file("square.png") + "@3'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(dir.file("square.png")));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 640);
    EXPECT_EQ(p.at(0, 0), (std::vector<int>{34, 48, 74}));
    EXPECT_EQ(p.at(639, 639), (std::vector<int>{34, 48, 74}));
}

TEST(DesktopHost, ChecksForADisplay) {
    ASSERT_TRUE(haveXvfb());
    EXPECT_EQ(run(desktopUnderXvfb("--check-display")).exitCode, 0);
    RunResult none = run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ") + kQuietLeaks +
                         " '" + TA2_DESKTOP_EXE + "' --check-display");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;
    RunResult play = run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ") + kQuietLeaks +
                         " '" + TA2_DESKTOP_EXE + "' --frames 5");
    EXPECT_EQ(play.exitCode, 1);
    EXPECT_NE(play.err.find("no display"), std::string::npos) << play.err;
}

}  // namespace
