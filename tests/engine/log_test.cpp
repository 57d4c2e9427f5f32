/*
 * Checks how log calls become lines, how errors are counted, and how message boxes reach a
 * handler. The sink and the handler are global, so a test that replaces one directly also puts the
 * previous one back.
 */
#include <engine/Log.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "storage_support.h"

namespace {

using storage_test::LogRecorder;

TEST(LogTest, FormatsOneLinePerCallAndCountsErrors) {
    LogRecorder rec;
    // The counter runs on across tests, so only the difference is compared.
    int before = engine::errorLineCount();
    engine::log("level %d of %s", 3, "world");
    engine::logError("missing %s\n", "pic.png");
    // Longer than a typical fixed buffer: all 2001 characters must arrive uncut.
    std::string longText(2000, 'x');
    engine::log("%s!", longText.c_str());

    ASSERT_EQ(rec.lines().size(), 3u);
    EXPECT_EQ(rec.lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(rec.lines()[0].text, "level 3 of world");
    EXPECT_EQ(rec.lines()[1].level, engine::LogLevel::Error);
    EXPECT_EQ(rec.lines()[1].text, "missing pic.png");  // the caller's newline is not doubled
    EXPECT_EQ(rec.lines()[2].text, longText + "!");
    EXPECT_EQ(engine::errorLineCount(), before + 1);
}

TEST(LogTest, SetLogSinkHandsBackThePreviousSink) {
    std::vector<std::string> first;
    engine::LogSink original =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { first.push_back(line); });
    engine::log("one");
    // The lambda refers to a local vector, so it must be uninstalled before the test can return.
    // The sink handed back remains callable, which the direct call with "two" shows.
    engine::LogSink mine = engine::setLogSink(original);
    ASSERT_TRUE(mine);
    mine(engine::LogLevel::Info, "two");
    EXPECT_EQ(first, (std::vector<std::string>{"one", "two"}));
}

TEST(LogTest, MessageBoxGoesThroughTheHandler) {
    std::vector<std::pair<std::string, std::string>> shown;
    engine::MessageBoxHandler previous = engine::setMessageBoxHandler(
        [&](const std::string& title, const std::string& text) { shown.emplace_back(title, text); });
    engine::messageBox("Assert error", "Level.cpp function:Load line:12");
    // Restored before the assertion, which may leave the test early.
    engine::setMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Assert error");
    EXPECT_EQ(shown[0].second, "Level.cpp function:Load line:12");
}

TEST(LogTest, DefaultMessageBoxOnlyLogsAndReturns) {
    // A null handler selects the default, which writes title and text as one log line.
    engine::MessageBoxHandler previous = engine::setMessageBoxHandler(nullptr);
    LogRecorder rec;
    engine::messageBox("Title", "some text");
    engine::setMessageBoxHandler(previous);
    ASSERT_EQ(rec.lines().size(), 1u);
    EXPECT_EQ(rec.lines()[0].text, "[messagebox] Title: some text");
}

}  // namespace
