// Replay scripts: the text form read and written back, taps collapsed, and damaged scripts refused
// with the line that is wrong; the recorder ignores touches before the level runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Replay.h"

namespace {

TEST(ReplayScriptTest, ReadsTapsAndTouchesInFrameOrder) {
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(
        Replay::Parse("# a solution\nreplay 1\nworld 1\nlevel 3\n"
                      "touch 40 began 2 10 20\ntap 30 412.5 260   # the shot\ntouch 42 ended 2 10 20\n",
                      script, error))
        << error;
    EXPECT_EQ(script.world, 1);
    EXPECT_EQ(script.level, 3);
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[0].frame, 30u);
    EXPECT_EQ(script.events[0].phase, Replay::Phase::Began);
    EXPECT_FLOAT_EQ(script.events[0].x, 412.5f);
    EXPECT_EQ(script.events[1].frame, 31u);  // a tap lifts in the next frame
    EXPECT_EQ(script.events[1].phase, Replay::Phase::Ended);
    EXPECT_EQ(script.events[2].id, 2);

    // Written back, a down and up one frame apart at one place is a tap again.
    Replay::Script again;
    ASSERT_TRUE(Replay::Parse(Replay::Format(script), again, error)) << error;
    EXPECT_EQ(Replay::Format(again), Replay::Format(script));
    const std::string text = Replay::Format(script);
    EXPECT_NE(text.find("tap 30 412.5 260"), std::string::npos) << text;
    EXPECT_NE(text.find("touch 40 began 2 10 20"), std::string::npos) << text;
}

TEST(ReplayScriptTest, AQuickTapOfAnotherFingerKeepsItsFinger) {
    // A tap line has no finger: only finger 0's down and up may be written as one.
    Replay::Script script;
    script.events.push_back({10, Replay::Phase::Began, 0, 100.f, 50.f});
    script.events.push_back({10, Replay::Phase::Began, 1, 300.f, 200.f});
    script.events.push_back({11, Replay::Phase::Ended, 0, 100.f, 50.f});
    script.events.push_back({11, Replay::Phase::Ended, 1, 300.f, 200.f});
    script.events.push_back({20, Replay::Phase::Began, 3, 5.f, 6.f});
    script.events.push_back({21, Replay::Phase::Ended, 3, 5.f, 6.f});
    Replay::Script again;
    std::string error;
    ASSERT_TRUE(Replay::Parse(Replay::Format(script), again, error)) << error;
    ASSERT_EQ(again.events.size(), script.events.size()) << Replay::Format(script);
    for (size_t i = 0; i < script.events.size(); ++i) {
        EXPECT_EQ(again.events[i].frame, script.events[i].frame) << i;
        EXPECT_EQ(again.events[i].phase, script.events[i].phase) << i;
        EXPECT_EQ(again.events[i].id, script.events[i].id) << i;
        EXPECT_EQ(again.events[i].x, script.events[i].x) << i;
    }

    // Finger 0 lifts after finger 1 in the same frame, at a position that needs all its digits: read
    // back, the order and the position stay as recorded.
    Replay::Script order;
    order.events.push_back({2, Replay::Phase::Began, 0, 100.123456f, 50.f});
    order.events.push_back({2, Replay::Phase::Began, 1, 700.f, 100.f});
    order.events.push_back({3, Replay::Phase::Ended, 1, 700.f, 100.f});
    order.events.push_back({3, Replay::Phase::Ended, 0, 100.123456f, 50.f});
    ASSERT_TRUE(Replay::Parse(Replay::Format(order), again, error)) << error;
    ASSERT_EQ(again.events.size(), order.events.size());
    for (size_t i = 0; i < order.events.size(); ++i) {
        EXPECT_EQ(again.events[i].id, order.events[i].id) << i;
        EXPECT_EQ(again.events[i].phase, order.events[i].phase) << i;
        EXPECT_EQ(again.events[i].x, order.events[i].x) << i;
    }
}

TEST(ReplayScriptTest, DamagedScriptsAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tap 10 1 2\n", "no \"replay 1\" line"},
        {"replay 2\n", "line 1"},
        {"replay 1\ntap 0 1 2\n", "line 2: frames count from 1"},
        {"replay 1\ntap -5 1 2\n", "line 2"},
        {"replay 1\ntap 10 nan 2\n", "line 2"},
        {"replay 1\ntap 10 1e30 2\n", "line 2"},
        {"replay 1\ntouch 10 pressed 0 1 2\n", "unknown phase"},
        {"replay 1\nswipe 10 1 2\n", "unknown entry"},
        {"replay 1\ntap 10 1 2 3\n", "unexpected"},
        {"replay 1\nworld 11\nlevel 1\n", "does not exist"},
        {"replay 1\nworld 1\nlevel 16\n", "does not exist"},
    };
    for (const Case& c : cases) {
        Replay::Script script;
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    std::string huge = "replay 1\n";
    huge.append(Replay::MAX_FILE_BYTES, '#');
    Replay::Script script;
    std::string error;
    EXPECT_FALSE(Replay::Parse(huge, script, error));
}

TEST(ReplayScriptTest, SavingReplacesTheFileWholeAndAMissingFileIsSaidSo) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ta2-replay-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "run.replay").string();
    Replay::Script script;
    script.world = 2;
    script.level = 4;
    script.events.push_back({12, Replay::Phase::Began, 0, 100.f, 200.f});
    script.events.push_back({13, Replay::Phase::Ended, 0, 100.f, 200.f});
    std::string error;
    ASSERT_TRUE(Replay::Save(path, script, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    Replay::Script loaded;
    ASSERT_TRUE(Replay::Load(path, loaded, error)) << error;
    EXPECT_EQ(loaded.level, 4);
    EXPECT_EQ(loaded.events.size(), 2u);
    EXPECT_FALSE(Replay::Load((dir / "missing.replay").string(), loaded, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ReplayRecorderTest, TouchesBeforeTheLevelRunsAreLeftOut) {
    // No play layer runs here: the clock never starts, so nothing is recorded, not even the end of
    // a touch that began before.
    Replay::Recorder recorder;
    recorder.SetLevel(1, 2);
    recorder.BeforeFrame();
    recorder.Record(Replay::Phase::Began, 0, 10.f, 10.f);
    recorder.BeforeFrame();
    recorder.Record(Replay::Phase::Ended, 0, 10.f, 10.f);
    EXPECT_EQ(recorder.Now(), 0u);
    const Replay::Script script = recorder.GetScript();
    EXPECT_TRUE(script.events.empty());
    EXPECT_EQ(script.level, 2);
    EXPECT_FALSE(Replay::StartLevel(0, 3));
    EXPECT_FALSE(Replay::PrepareLevelStart(4, 16));
}

}  // namespace
