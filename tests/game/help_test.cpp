// The in-level hint: its text from the string table by the element's name, the layout of its
// characters line by line, the typing, showing and fading, hiding when the apple is touched, and a
// key the table lacks.
#include <fstream>

#include "Help.h"
#include "LocalizationManager.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play_support.h"

using namespace play_test;

namespace {

class HelpTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The shipped font; a string table of the test's own comes first when a test writes one.
        engine::FileUtils::getInstance()->setSearchPaths({(m_root / "assets").string(),
                                                          std::string(TA2_BINARY_DIR) + "/assets",
                                                          std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
        LocalizationManager::unloadLocalizationMap();
        Help::s_bHasRagdollTouchedApple = false;
    }
    void TearDown() override {
        delete m_help;
        m_help = nullptr;
        LocalizationManager::unloadLocalizationMap();
        Help::s_bHasRagdollTouchedApple = false;
        PlayFixture::TearDown();
    }

    void WriteStrings(const std::string& body) {
        fs::create_directories(m_root / "assets" / "Resources.en");
        std::ofstream(m_root / "assets" / "Resources.en" / "strings.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            << body;
    }

    // A play layer whose world runs, and a hint on it that only the test updates.
    Help* MakeHelp(const std::string& key, int x = 400, int y = 300) {
        WriteLevel(1, 1, {{{"ItemName", "LevelConfig"}, {"3StarRagdolls", "1"}}});
        m_layer = Play(1, 1);
        m_layer->m_bWorldRunning = true;
        PropMap props = {
            {"ItemType", "Help"}, {"ItemName", key}, {"x", std::to_string(x)}, {"y", std::to_string(y)}};
        m_help = dynamic_cast<Help*>(VisioElement::CreateVisioElement(props, m_layer));
        return m_help;
    }

    int VisibleWords() const {
        int n = 0;
        for (const Help::Word& word : m_help->m_Words) n += word.m_pLabel->isVisible();
        return n;
    }
    // Runs the hint for `seconds` more in steps of 10 ms.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds * 100.f + 0.5f); i < n; ++i) m_help->Update(0.01f);
    }

    GameLayer* m_layer = nullptr;
    Help* m_help = nullptr;
};

TEST_F(HelpTest, TextComesFromTheShippedTableByTheElementsName) {
    Help* help = MakeHelp("HelpDragToLook");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->m_strContent, "Drag to look around,\npinch to zoom.");
    EXPECT_EQ(help->m_Words.size(), help->m_strContent.size() - 1);  // the line break is no word
    EXPECT_EQ(help->m_Words.front().m_strText, "D");
    EXPECT_EQ(help->m_Words.back().m_strText, ".");
    ASSERT_NE(help->m_pFullLabel, nullptr);
    EXPECT_TRUE(help->m_pFullLabel->hasFont());
    EXPECT_FALSE(help->m_pFullLabel->isVisible());
    EXPECT_EQ(help->m_pFullLabel->getPosition(), engine::Vec2(400.f, 300.f));
    for (const Help::Word& word : help->m_Words) {
        EXPECT_EQ(word.m_pLabel->getParent(), m_layer);
        EXPECT_EQ(word.m_pLabel->getZOrder(), GameConstants::HELP_ZORDER);
        EXPECT_FALSE(word.m_pLabel->isVisible());
    }
    EXPECT_EQ(LogLinesWith("Help"), 0);
}

TEST_F(HelpTest, CharactersAreLaidOutLineByLineLikeTheWholeText) {
    WriteStrings("<HelpLines>AW\\iM\\xy</HelpLines>");
    Help* help = MakeHelp("HelpLines", 400, 300);
    ASSERT_EQ(help->m_Words.size(), 6u);
    const engine::Size full = help->m_pFullLabel->getContentSize();
    ASSERT_GT(full.width, 0.f);
    const float top = 300.f + full.height / 2.f, left = 400.f - full.width / 2.f;
    auto size = [&](int i) { return help->m_Words[i].m_pLabel->getContentSize(); };
    auto at = [&](int i) { return help->m_Words[i].m_Position; };
    const float h = size(0).height;

    // Each line starts at the left edge of the whole text; a character follows the one before.
    for (int first : {0, 2, 4}) EXPECT_FLOAT_EQ(at(first).x, left + size(first).width / 2.f) << first;
    for (int next : {1, 3, 5}) {
        EXPECT_FLOAT_EQ(at(next).x, at(next - 1).x + size(next - 1).width / 2.f + size(next).width / 2.f);
        EXPECT_FLOAT_EQ(at(next).y, at(next - 1).y);
    }
    EXPECT_FLOAT_EQ(at(0).y, top - h / 2.f);
    EXPECT_FLOAT_EQ(at(2).y, top - h - 15.f);
    // A third line keeps the same spacing, so lines never overlap.
    EXPECT_FLOAT_EQ(at(4).y, at(2).y - (h / 2.f + 15.f));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(help->m_Words[i].m_pLabel->getPosition(), at(i));
}

TEST_F(HelpTest, TypesOneCharacterEvery70MsThenShowsAndFades) {
    WriteStrings("<HelpTen>0123456789</HelpTen>");
    Help* help = MakeHelp("HelpTen");
    ASSERT_EQ(help->m_Words.size(), 10u);

    struct Step {
        float until;  // seconds of running world
        int visible;
        bool allShown;
    };
    const Step steps[] = {{0.06f, 0, false}, {0.08f, 1, false},  {0.13f, 1, false},  {0.15f, 2, false},
                          {0.69f, 9, false}, {0.71f, 10, false}, {0.76f, 10, false}, {0.78f, 10, true}};
    float elapsed = 0.f;
    for (const Step& step : steps) {
        Run(step.until - elapsed);
        elapsed = step.until;
        EXPECT_EQ(VisibleWords(), step.visible) << step.until;
        EXPECT_EQ(help->m_bAllShown, step.allShown) << step.until;
    }
    // Shown in full for 1.5 s, then 3 s of fading to nothing.
    Run(1.49f);
    EXPECT_EQ(help->m_Words[0].m_pLabel->getOpacity(), 255);
    Run(1.5f);
    EXPECT_NEAR(help->m_Words[0].m_pLabel->getOpacity(), 127, 2);
    Run(1.49f);
    EXPECT_GT(help->m_Words[9].m_pLabel->getOpacity(), 0);
    Run(0.02f);
    Run(5.f);
    for (const Help::Word& word : help->m_Words) EXPECT_EQ(word.m_pLabel->getOpacity(), 0);
}

TEST_F(HelpTest, WaitsForTheSurveyAndHidesForGoodOnceTheAppleIsTouched) {
    WriteStrings("<HelpTen>0123456789</HelpTen>");
    Help* help = MakeHelp("HelpTen");
    m_layer->m_bWorldRunning = false;  // the survey is running
    Run(2.f);
    EXPECT_EQ(VisibleWords(), 0);
    EXPECT_EQ(help->m_fTypeTime, 0.f);

    m_layer->m_bWorldRunning = true;
    Run(0.3f);
    EXPECT_EQ(VisibleWords(), 4);
    Help::s_bHasRagdollTouchedApple = true;
    help->Update(0.01f);
    EXPECT_EQ(VisibleWords(), 0);
    Run(2.f);  // the level goes on
    EXPECT_EQ(VisibleWords(), 0);
    EXPECT_FALSE(help->m_bAllShown);

    // The next level's hint starts afresh.
    delete m_help;
    m_help = nullptr;
    MakeHelp("HelpTen");
    EXPECT_FALSE(Help::s_bHasRagdollTouchedApple);
}

TEST_F(HelpTest, KeyMissingFromTheTableGivesNoWords) {
    WriteStrings("<HelpTen>0123456789</HelpTen>");
    const size_t before = [&] {
        MakeHelp("HelpTen");
        return m_layer->getChildrenCount();
    }();
    delete m_help;
    m_help = nullptr;
    EXPECT_EQ(m_layer->getChildrenCount(), before - 12);  // its sprite, the full label and ten words

    PropMap props = {{"ItemType", "Help"}, {"ItemName", "HelpNobodyWrote"}};
    m_help = dynamic_cast<Help*>(VisioElement::CreateVisioElement(props, m_layer));
    ASSERT_NE(m_help, nullptr);
    EXPECT_EQ(m_help->m_strContent, "");
    EXPECT_TRUE(m_help->m_Words.empty());
    EXPECT_EQ(LogLinesWith("HelpNobodyWrote"), 1);
    Run(0.06f);
    EXPECT_FALSE(m_help->m_bAllShown);
    Run(0.02f);
    EXPECT_TRUE(m_help->m_bAllShown);
    Run(6.f);  // fading nothing is harmless
}

TEST_F(HelpTest, HintInALevelAppearsOnlyAfterTheSurvey) {
    WriteStrings("<HelpTen>0123456789</HelpTen>");
    WriteLevel(1, 1,
               {{{"ItemName", "LevelConfig"}, {"3StarRagdolls", "1"}},
                {{"ItemName", "Overview_1"},
                 {"ItemType", "OverviewBackground"},
                 {"x", "400"},
                 {"y", "240"},
                 {"width", "3000"},
                 {"height", "1800"}},
                {{"ItemName", "Survey"},
                 {"SurveyPointX_1", "400"},
                 {"SurveyPointY_1", "240"},
                 {"SurveyPointX_2", "1400"},
                 {"SurveyPointY_2", "240"}},
                {{"ItemType", "Help"}, {"ItemName", "HelpTen"}, {"x", "400"}, {"y", "300"}}});
    GameLayer* layer = Play(1, 1);
    Help* help = dynamic_cast<Help*>(GameLayer::s_GameItems["HelpTen"]);
    ASSERT_NE(help, nullptr);
    int surveyFrames = 0;
    for (; surveyFrames < 1200 && !layer->m_bWorldRunning; ++surveyFrames) {
        Frames(1);
        for (const Help::Word& word : help->m_Words) ASSERT_FALSE(word.m_pLabel->isVisible());
    }
    EXPECT_GT(surveyFrames, 60);
    Frames(60);  // a second of play: everything is typed
    for (const Help::Word& word : help->m_Words) EXPECT_TRUE(word.m_pLabel->isVisible());
}

}  // namespace
