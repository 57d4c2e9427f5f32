// The localized strings table read from Resources.en/strings.xml in a temporary asset root.

#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LocalizationManager.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own asset root and an empty strings table, so the first lookup in a test has
// to read that test's file. Error lines are collected in m_errors, and the search paths and log
// sink are put back afterwards.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ta2-strings-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so tmpl holds the real directory name from
        // here on.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl + "/";
        m_oldSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({m_root});
        LocalizationManager::unloadLocalizationMap();
        m_oldSink = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) m_errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        engine::setLogSink(m_oldSink);
        LocalizationManager::unloadLocalizationMap();
        engine::FileUtils::getInstance()->setSearchPaths(m_oldSearchPaths);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    void writeStrings(const std::string& text) {
        fs::create_directories(m_root + "Resources.en");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next lookup. A second call replaces the earlier content.
        std::ofstream(m_root + "Resources.en/strings.xml") << text;
    }

    std::string m_root;
    std::vector<std::string> m_oldSearchPaths;
    engine::LogSink m_oldSink;
    std::vector<std::string> m_errors;
};

TEST_F(LocalizationTest, ReadsTopLevelElementsFirstEntryWins) {
    writeStrings(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<help_1_1>Tap to fire &amp; aim</help_1_1>\n"
        "<help_1_2>Pull the rope</help_1_2>\n"
        "<help_1_1>a later copy</help_1_1>\n"
        "<empty_one/>\n"
        "<unicode>\xE8\x8B\xB9\xE6\x9E\x9C</unicode>\n");
    struct Case {
        const char* key;
        const char* text;
    };
    // An empty element and a missing key both give "", so the returned text alone cannot tell them
    // apart.
    const Case cases[] = {
        {"help_1_1", "Tap to fire & aim"},       {"help_1_2", "Pull the rope"}, {"empty_one", ""},
        {"unicode", "\xE8\x8B\xB9\xE6\x9E\x9C"}, {"missing_key", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(LocalizationManager::getLocalizedString(c.key), c.text) << c.key;
    EXPECT_TRUE(LocalizationManager::_hasLoadedLocalizationMap);
    EXPECT_EQ(LocalizationManager::getLocalizationType(), LOCALIZATION_TYPE_EN);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(LocalizationTest, MissingKeyIsEnteredAndPointerStaysValid) {
    writeStrings("<a>one</a>");
    const char* missing = LocalizationManager::getLocalizedString("nope");
    const char* a = LocalizationManager::getLocalizedString("a");
    // Each unknown key adds an entry, so 200 misses grow the table while the two earlier pointers
    // are still held.
    for (int i = 0; i < 200; ++i) LocalizationManager::getLocalizedString(("k" + std::to_string(i)).c_str());
    EXPECT_STREQ(missing, "");
    EXPECT_STREQ(a, "one");
    // This compares addresses, not text: the entry must not have moved.
    EXPECT_EQ(LocalizationManager::getLocalizedString("a"), a);
    EXPECT_EQ(_localizationMap.count("nope"), 1u);
}

TEST_F(LocalizationTest, TableIsReadOnce) {
    writeStrings("<a>first read</a>");
    EXPECT_STREQ(LocalizationManager::getLocalizedString("a"), "first read");
    writeStrings("<a>changed on disk</a>");
    EXPECT_STREQ(LocalizationManager::getLocalizedString("a"), "first read");
}

TEST_F(LocalizationTest, BrokenFileLogsOnceAndGivesEmptyTexts) {
    writeStrings("<a>unclosed <b></a>");
    EXPECT_STREQ(LocalizationManager::getLocalizedString("a"), "");
    EXPECT_STREQ(LocalizationManager::getLocalizedString("b"), "");
    // Two lookups but one error: a failed read is not tried again for the next key. The assertion
    // also guards the m_errors[0] accesses below.
    ASSERT_EQ(m_errors.size(), 1u);
    const std::string fullPath = m_root + "Resources.en/strings.xml";
    // rfind with position 0 matches only at the start of the line.
    EXPECT_EQ(m_errors[0].rfind("OpenXMLError:", 0), 0u) << m_errors[0];
    EXPECT_NE(m_errors[0].find(" of file:" + fullPath), std::string::npos) << m_errors[0];
}

TEST_F(LocalizationTest, MissingFileLogsOnceAndGivesEmptyTexts) {
    EXPECT_STREQ(LocalizationManager::getLocalizedString("a"), "");
    EXPECT_STREQ(LocalizationManager::getLocalizedString("a"), "");
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].rfind("OpenXMLError:", 0), 0u) << m_errors[0];
}

TEST_F(LocalizationTest, NullKeyGivesEmptyText) {
    writeStrings("<a>x</a>");
    EXPECT_STREQ(LocalizationManager::getLocalizedString(nullptr), "");
}

}  // namespace

namespace {

TEST_F(LocalizationTest, ARelativeAssetRootIsResolvedOnce) {
    writeStrings("<?xml version=\"1.0\"?>\n<greeting>Hello</greeting>\n");
    // The root as a player types it: relative to the working directory.
    const fs::path previous = fs::current_path();
    // m_root ends in a slash, so the first parent_path only drops that slash and the second goes
    // up: /tmp/ta2-strings-abc/ becomes /tmp/ta2-strings-abc, then /tmp.
    fs::current_path(fs::path(m_root).parent_path().parent_path());
    engine::FileUtils::getInstance()->setSearchPaths({fs::path(m_root).parent_path().filename().string()});
    LocalizationManager::unloadLocalizationMap();
    // The lookup has to run before the working directory is restored, because the search path is
    // relative to it.
    const std::string text = LocalizationManager::getLocalizedString("greeting");
    fs::current_path(previous);
    EXPECT_EQ(text, "Hello");
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

}  // namespace
