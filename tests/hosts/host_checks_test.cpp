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

// Runs the game's executables as child processes and judges them by exit code, printed summary and
// error text. The helpers that build a headless command quote the executable but pass the
// arguments on as they are, so a caller has to quote its own paths. Accepted runs have their
// summary parsed, and recordings are compared by their event lines or by replaying them. Refused
// runs must exit with a non-zero code and name the cause, in most cases in exactly one line.
// Replays, progress and altered assets go into a temporary folder of the test.
std::string game(const std::string& args) {
    return std::string("'") + TA2_HEADLESS_EXE + "' --null-renderer " + args;
}

TEST(HostSummary, OutsideALevelWorldAndLevelAreNull) {
    RunResult r = run(game("--no-logo --frames 30"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = parseSummary(r.out);
    EXPECT_EQ(s["scene"], "CoverLayer");
    // The summary is parsed into strings, so this is the printed word null, not a missing key.
    EXPECT_EQ(s["world"], "null") << r.out;
    EXPECT_EQ(s["level"], "null") << r.out;

    // With a world and level given, the run is already inside the level within 30 frames, without
    // any taps on the menus.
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
    // Keeps the order of the events and drops the header, so "replay 1", "world 1", "level 1",
    // "tap 10 351.8 307" gives a single line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // rfind with position 0 tests the start of the line only. The space in the prefix keeps out
    // longer words that begin the same way.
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
    // The run must end inside level 1-1; had a menu tap missed, world and level would not match
    // and the comparisons below would mean nothing.
    auto played = parseSummary(r.out);
    ASSERT_EQ(played["world"], "1") << r.out;
    ASSERT_EQ(played["level"], "1") << r.out;
    const std::string text = slurp(recording);
    EXPECT_NE(text.find("world 1\nlevel 1\n"), std::string::npos) << text;
    // Four taps were made but one is recorded: the three on the menus come before the level, and
    // the world and level lines stand in for them.
    ASSERT_EQ(EventsOf(text).size(), 1u) << text;

    RunResult again = run(gameCmd("--replay '" + recording + "'"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    auto replayed = parseSummary(again.out);
    EXPECT_EQ(replayed["world"], "1");
    EXPECT_EQ(replayed["level"], "1");
    // Compared with the first run instead of fixed numbers, so the test asks for the same outcome,
    // whatever that outcome is.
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
    // Replays one file while recording another, so the second file is the host's own account of
    // the events it was fed.
    RunResult first =
        run(gameCmd("--replay '" + dir.file("two.replay") + "' --record '" + dir.file("again.replay") + "'"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> original = EventsOf(slurp(dir.file("two.replay")));
    // The lines are compared as text, so frame numbers, finger ids, order and the way coordinates
    // such as 351.8 are written all have to survive.
    EXPECT_EQ(EventsOf(slurp(dir.file("again.replay"))), original) << slurp(dir.file("again.replay"));

    RunResult second = run(gameCmd("--replay '" + dir.file("again.replay") + "'"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The first run played the handwritten file and the second its recording, so equal summaries
    // show that the recording can take the original's place.
    auto a = parseSummary(first.out), b = parseSummary(second.out);
    for (const char* key : {"frames", "world", "level", "shots", "stars", "passed"})
        EXPECT_EQ(a[key], b[key]) << key;
}

}  // namespace

namespace {

using namespace hosttest;

std::string headlessGame(const std::string& args) {
    return std::string("'") + TA2_HEADLESS_EXE + "' --null-renderer " + args;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HostLevelChecks, ALevelThatIsNotShippedIsRefusedWithOneLine) {
    // World 9 ships no level at all.
    RunResult r = run(headlessGame("--world 9 --level 2"));
    EXPECT_NE(r.exitCode, 0);
    // A refused level prints no summary, so a script reading standard output cannot take the run
    // for a finished one.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("level 9-2 cannot be loaded"), std::string::npos) << r.err;

    TempDir dir;
    // The same refusal has to come when the level is named in a replay's header instead of on the
    // command line.
    std::ofstream(dir.file("nine.replay")) << "replay 1\nworld 9\nlevel 3\ntap 10 100 100\n";
    r = run(headlessGame("--replay '" + dir.file("nine.replay") + "'"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("level 9-3 cannot be loaded"), std::string::npos) << r.err;
}

TEST(HostLevelChecks, DamagedLevelFilesAreRefusedWithWhatIsWrong) {
    // A copy of the built assets whose level 1-1 is replaced.
    TempDir dir;
    namespace fs = std::filesystem;
    // Goes up from the executable's folder by two more levels to the build folder, whose assets
    // folder holds the built data.
    const fs::path built = fs::path(TA2_HEADLESS_EXE).parent_path().parent_path().parent_path() / "assets";
    ASSERT_TRUE(fs::is_directory(built / "GameData")) << built;
    const fs::path copy = dir.file("assets");
    fs::create_directories(copy / "GameData" / "1");
    // Everything but GameData is linked to save copying. GameData is a real folder in the copy,
    // because writing level 1-1 through a link would change the built assets themselves.
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "GameData")
            fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
    struct Case {
        const char* what;
        std::string data;
        const char* said;
    };
    const std::string good = slurp((built / "GameData" / "1" / "1-1.data").string());
    // The truncated case is the first half of the real file, so its beginning is genuine and the
    // fault shows only further in.
    const Case cases[] = {{"empty", "", "is empty"},
                          {"truncated", good.substr(0, good.size() / 2), "is damaged"},
                          {"damaged", "\x1f\x8b garbage garbage garbage", "is damaged"}};
    for (const Case& c : cases) {
        // Truncating removes the previous case's data. The unnamed stream closes at the end of
        // this statement, so the file is complete before the game starts.
        std::ofstream(copy / "GameData" / "1" / "1-1.data", std::ios::binary | std::ios::trunc) << c.data;
        RunResult r = run(headlessGame("--assets '" + copy.string() + "' --world 1 --level 1"));
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_EQ(LineCount(r.err), 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST(HostLevelChecks, AnAssetsFolderThatIsNotTheGamesIsRefusedWithOneLine) {
    TempDir dir;
    std::ofstream(dir.file("a-file")) << "x";
    std::filesystem::create_directories(dir.file("empty"));
    std::filesystem::create_directories(dir.file("other/pictures"));
    struct Case {
        std::string path;
        const char* said;
    };
    // Four ways of being wrong, each with its own message. "other" does contain a folder, so it
    // must not be reported as empty.
    const Case cases[] = {{dir.file("a-file"), "is a file"},
                          {dir.file("empty"), "is empty"},
                          {dir.file("other"), "does not hold the game's data"},
                          {dir.file("missing"), "no such folder"}};
    for (const Case& c : cases) {
        // The frame limit keeps the run short should one of these folders be accepted after all.
        RunResult r = run(headlessGame("--assets '" + c.path + "' --frames 5"));
        EXPECT_NE(r.exitCode, 0) << c.path;
        EXPECT_EQ(LineCount(r.err), 1) << c.path << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

TEST(HostLevelChecks, ARelativeAssetsFolderKeepsTheStringTable) {
    namespace fs = std::filesystem;
    // The command below changes to this folder first, which is what makes the relative path
    // "assets" lead to the built data.
    const fs::path build = fs::path(TA2_HEADLESS_EXE).parent_path().parent_path().parent_path();
    // Level 1-3 shows a help text from the string table.
    RunResult r = run("sh -c \"cd '" + build.string() + "' && '" + TA2_HEADLESS_EXE +
                      "' --null-renderer --assets assets --world 1 --level 3 --frames 30\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("OpenXMLError"), std::string::npos) << r.err;
    EXPECT_EQ(parseSummary(r.out)["log_errors"], "0") << r.err;
}

}  // namespace

namespace {

using namespace hosttest;

TEST(DesktopHostChecks, BadInputsAreSaidBeforeAnyWindowOpensAndOnlyWhatIsWrong) {
    TempDir dir;
    std::ofstream(dir.file("bad.replay")) << "replay 1\nswipe 3 4 5\n";
    struct Case {
        std::string args;
        const char* said;
    };
    const Case cases[] = {{"--replay '" + dir.file("missing.replay") + "'", "cannot be read"},
                          {"--replay '" + dir.file("bad.replay") + "'", "line 2: unknown entry"},
                          {"--assets '" + dir.file("nowhere") + "'", "no such folder"}};
    for (const Case& c : cases) {
        // No display at all: the inputs are checked first, so the display is never the complaint.
        RunResult r =
            run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + TA2_DESKTOP_EXE + "' " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // A message about the display or the headless host would show that the window was tried
        // before the inputs were checked.
        EXPECT_EQ(r.err.find("headless"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("display"), std::string::npos) << r.err;
        EXPECT_EQ(static_cast<int>(std::count(r.err.begin(), r.err.end(), '\n')), 1) << r.err;
    }
}

}  // namespace
