// The level list: which levels are open, stars and the skipped mark, number placement, starting a
// level (once), and the way back to the world map.
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "BigLevelSelectionLayer.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "HudSupport.h"
#include "SaveManager.h"
#include "SmallLevelSelectionLayer.h"
#include "engine/Label.h"
#include "menu_screens_support.h"

namespace {

using menus_test::MenuScreensTest;

// Drives the level list through taps, the back key and simulated frames, and reads the result from
// the pictures on its buttons, the running scene and the saved progress. A level is open only if
// its file can be found and progress allows it, so the fixture puts a directory with fifteen files
// for world 1 on the search path. Those files are empty, which is enough for the list but not for
// playing. Progress has to be saved before showList, which builds a new list each time it is
// called.
class LevelSelectionTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        GameLevelData::s_CurrentChapter = 1;
        // The grid offers only levels whose files ship: world 1 ships all fifteen here.
        char pattern[] = "/tmp/ta2-shipped-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_shipped = pattern;
        std::filesystem::create_directories(m_shipped / "GameData" / "1");
        // Opening and closing the stream creates an empty file; the list needs only its existence.
        for (int level = 1; level <= 15; ++level)
            std::ofstream(m_shipped / "GameData" / "1" / ("1-" + std::to_string(level) + ".data"));
        engine::FileUtils::getInstance()->addSearchPath(m_shipped.string());
    }
    void TearDown() override {
        // The base fixture is torn down first, while the files it may still search are in place.
        MenuScreensTest::TearDown();
        std::filesystem::remove_all(m_shipped);
    }
    // Puts a file in front of every other asset root.
    void ship(const std::string& name, const std::string& data) {
        const std::filesystem::path front = m_shipped / "front";
        // The name may contain directories, so its parent path is created as well.
        std::filesystem::create_directories((front / name).parent_path());
        std::ofstream(front / name, std::ios::binary) << data;
        // The true puts this directory ahead of the others, so a file here hides the empty one of
        // the same name from SetUp.
        engine::FileUtils::getInstance()->addSearchPath(front.string(), true);
    }
    std::filesystem::path m_shipped;
    // Resets the director and builds the scene anew, so a pointer from an earlier call should not
    // be used afterwards. Returns null if another kind of layer is running, which the callers
    // check.
    SmallLevelSelectionLayer* showList() {
        director()->reset();
        show(SmallLevelSelectionLayer::CreatSmallLevelSelectionScene());
        return runningLayer<SmallLevelSelectionLayer>();
    }
    // Judges by the key picture, that is, by what the player sees; IsLevelOpen gives the rule
    // behind it.
    static bool isLocked(engine::MenuItemSprite* button) { return !findShowing(button, "key.png").empty(); }
    static int yellowStars(engine::MenuItemSprite* button) {
        return static_cast<int>(findShowing(button, "yellowStar.png").size());
    }
};

TEST_F(LevelSelectionTest, AWorldNeverPlayedOpensOnlyLevelOne) {
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    // The ad call has to be the first one the host receives, not merely one among others.
    EXPECT_EQ(host.calls.front(), "setAdViewVisiblity 0 2");
    EXPECT_EQ(GameStatus::s_CurrentScene, GameConstants::SMALL_LEVEL_SELECTION_SCENE);

    engine::MenuItemSprite* first = list->GetLevelButton(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(isLocked(first));
    EXPECT_TRUE(shows(first->getSelectedImage(), "selectButtonPressed.png"));
    // An open level without a result shows three black stars and no yellow ones; a locked level
    // shows no stars at all.
    EXPECT_EQ(findShowing(first, "accountStarBlack.png").size(), 3u);
    EXPECT_EQ(yellowStars(first), 0);
    EXPECT_EQ(first->getPosition(), engine::Vec2(150, 346));
    for (int level = 2; level <= 15; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(list->GetLevelButton(level), nullptr);
        EXPECT_TRUE(isLocked(list->GetLevelButton(level)));
        EXPECT_TRUE(findShowing(list->GetLevelButton(level), "accountStarBlack.png").empty());
    }
    EXPECT_EQ(list->GetLevelButton(15)->getPosition(), engine::Vec2(653, 94));
}

TEST_F(LevelSelectionTest, PassedLevelsShowStarsOrTheSkippedMark) {
    // Index 0 is filler, so that stars[level] can be read directly.
    const int stars[] = {0, 3, 2, 0, 1};  // by level; level 3 was skipped
    for (int level = 1; level <= 4; ++level)
        SaveManager::setLevelPassed(1, level, stars[level], level == 3 ? -1 : 4);

    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        engine::MenuItemSprite* button = list->GetLevelButton(level);
        ASSERT_NE(button, nullptr);
        // The picture and the rule are checked separately for each level. Levels 1 to 4 have
        // results, which opens level 5 and nothing beyond it.
        EXPECT_EQ(isLocked(button), level > 5);
        EXPECT_EQ(SmallLevelSelectionLayer::IsLevelOpen(level), level <= 5);
    }
    EXPECT_EQ(yellowStars(list->GetLevelButton(1)), 3);
    EXPECT_EQ(yellowStars(list->GetLevelButton(2)), 2);
    EXPECT_EQ(yellowStars(list->GetLevelButton(4)), 1);
    EXPECT_EQ(yellowStars(list->GetLevelButton(5)), 0);
    // The -1 saved for level 3 marks it as skipped: the red mark takes the place of the star row
    // instead of joining it.
    engine::MenuItemSprite* skipped = list->GetLevelButton(3);
    EXPECT_EQ(findShowing(skipped, "redSkip.png").size(), 1u);
    EXPECT_TRUE(findShowing(skipped, "accountStarBlack.png").empty());
    EXPECT_TRUE(findShowing(list->GetLevelButton(2), "redSkip.png").empty());
}

TEST_F(LevelSelectionTest, TwoDigitNumbersSitFurtherLeft) {
    // Passing 14 levels opens all 15, so one- and two-digit numbers can be compared on open
    // buttons.
    for (int level = 1; level <= 14; ++level) SaveManager::setLevelPassed(1, level, 1, 2);
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    struct Case {
        int level;
        const char* text;
        float x;  // fraction of the button's width
    } cases[] = {{1, "1", 0.40f}, {9, "9", 0.40f}, {10, "10", 0.30f}, {15, "15", 0.30f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine::MenuItemSprite* button = list->GetLevelButton(c.level);
        std::vector<engine::LabelAtlas*> labels = findLabels(button);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), c.text);
        EXPECT_FLOAT_EQ(labels[0]->getPositionX(), button->getContentSize().width * c.x);
        EXPECT_FLOAT_EQ(labels[0]->getPositionY(), button->getContentSize().height * 0.38f);
    }
}

TEST_F(LevelSelectionTest, AnOpenLevelStartsOnceALockedOneNever) {
    // Passing level 1 opens level 2 and leaves level 3 locked.
    SaveManager::setLevelPassed(1, 1, 3, 1);
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    // A value none of the taps would set, so any change to it shows that a level was chosen.
    GameLevelData::s_CurrentLevel = 9;

    tap(centreOf(list->GetLevelButton(3)));  // locked
    EXPECT_EQ(runningLayer<SmallLevelSelectionLayer>(), list);
    EXPECT_FALSE(GameStatus::s_IsLoadingScene);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 9);

    // Level 1, then level 2, both before the next frame: only the first starts.
    const engine::Vec2 first = centreOf(list->GetLevelButton(1));
    const engine::Vec2 second = centreOf(list->GetLevelButton(2));
    queue(engine::TouchPhase::Began, first);
    queue(engine::TouchPhase::Ended, first);
    queue(engine::TouchPhase::Began, second);
    queue(engine::TouchPhase::Ended, second);
    // All four touches are handled in this one frame. The checks look at the fade while it runs,
    // because 1-1.data is empty and such a level leads back to the list.
    frames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_TRUE(GameStatus::s_IsLoadingScene);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
    // The incoming scene is held inside the fade, so the play layer has to be looked for there and
    // not in the running scene.
    EXPECT_NE(fade->getInScene()->getChildByTag(GameConstants::GAME_LAYER_TAG), nullptr);

    // The list itself refuses a tap while the play scene loads.
    list->SmallLevelSelectItemCallback(list->GetLevelButton(2));
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
}

TEST_F(LevelSelectionTest, ALevelWhoseFileDoesNotShipStaysLockedWhateverWasSaved) {
    GameLevelData::s_CurrentChapter = 9;
    // Full results for every level, so progress cannot be what keeps them locked; world 9 simply
    // has no files here.
    for (int level = 1; level <= 15; ++level) SaveManager::setLevelPassed(9, level, 3, 1);
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    for (int level = 1; level <= 15; ++level) {
        EXPECT_FALSE(SmallLevelSelectionLayer::IsLevelOpen(level)) << level;
        EXPECT_TRUE(isLocked(list->GetLevelButton(level))) << level;
    }
    tap(centreOf(list->GetLevelButton(1)));
    // A second frame gives a wrongly started scene change time to appear.
    frames(2);
    EXPECT_EQ(runningLayer<SmallLevelSelectionLayer>(), list);
}

TEST_F(LevelSelectionTest, NextOffersOnlyAShippedLevel) {
    GameLevelData::s_CurrentChapter = 1;
    // From 1-3 the next level is 1-4, which SetUp put in place. World 9 has no files, so neither
    // 8-15 nor 9-1 leads on.
    GameLevelData::s_CurrentLevel = 3;
    EXPECT_TRUE(HudSupport::NextLevelIsShipped());
    GameLevelData::s_CurrentChapter = 8;
    GameLevelData::s_CurrentLevel = 15;  // world 9 ships nothing
    EXPECT_FALSE(HudSupport::NextLevelIsShipped());
    GameLevelData::s_CurrentChapter = 9;
    GameLevelData::s_CurrentLevel = 1;
    EXPECT_FALSE(HudSupport::NextLevelIsShipped());
}

TEST_F(LevelSelectionTest, ALevelThatCannotBeLoadedLeadsBackToTheGridWithAMessage) {
    struct Case {
        const char* what;
        std::string data;
    };
    // The first two start with a zlib header, so they fail only once inflating is under way. The
    // last one is filled in by the loop, since it needs a valid stream.
    const Case cases[] = {{"damaged", std::string("\x78\x9c not a stream at all")},
                          {"truncated", std::string("\x78\x9c\xb3\x71", 4)},
                          {"empty", std::string()},
                          {"no items", std::string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = c.data;
        if (std::string(c.what) == "no items") {
            std::string text = "<GameScene><gameItems/></GameScene>";
            // On entry size is the room available, and zlib overwrites it with the length used, so
            // the string is trimmed to it afterwards.
            uLongf size = compressBound(text.size());
            data.assign(size, '\0');
            ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&data[0]), &size,
                               reinterpret_cast<const Bytef*>(text.data()), text.size()),
                      Z_OK);
            data.resize(size);
        }
        // Hides the empty 1-2.data from SetUp; each case overwrites the file of the one before.
        ship("GameData/1/1-2.data", data);
        // Level 2 has to be open, or the tap would be refused before any loading began.
        SaveManager::setLevelPassed(1, 1, 3, 1);
        SmallLevelSelectionLayer* list = showList();
        ASSERT_NE(list, nullptr);
        // A list opened the ordinary way shows no message, so the one found later comes from the
        // failed load.
        EXPECT_EQ(list->GetMessage(), nullptr);
        // Keeps events from earlier cases out of the check for levelenter.
        host.events.clear();
        tap(centreOf(list->GetLevelButton(2)));
        // Leaves time for the fade into the play scene and the return from it. The list is then
        // fetched again, because the scene has been replaced.
        settle(1.5f);
        SmallLevelSelectionLayer* back = runningLayer<SmallLevelSelectionLayer>();
        ASSERT_NE(back, nullptr) << "still in " << typeid(*director()->getRunningScene()).name();
        ASSERT_NE(back->GetMessage(), nullptr);
        const std::vector<engine::Node*> message = back->GetMessage()->getChildren();
        ASSERT_FALSE(message.empty());
        auto* label = dynamic_cast<engine::LabelBMFont*>(message.front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "This level could not be loaded.");
        // Not played: no level entered, nothing saved about it.
        for (const std::vector<std::string>& event : host.events)
            EXPECT_TRUE(event.size() < 2 || event[1] != "levelenter") << event[1];
        // The failed attempt must not count as a pass or earn stars, which would open level 3.
        EXPECT_FALSE(SaveManager::isLevelPassed(1, 2));
        EXPECT_EQ(SaveManager::getLevelStars(1, 2), 0);
        // The message goes away by itself.
        settle(3.5f);
        EXPECT_EQ(back->GetMessage(), nullptr);
    }
}

TEST_F(LevelSelectionTest, BackButtonAndBackKeyReturnToTheWorldMap) {
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    engine::Node* back = list->GetTopMenu()->getChildren().front();
    // Cleared so that the sound found below can only come from this tap.
    audio()->clearRequests();
    tap(centreOf(back));
    frames(1);
    EXPECT_NE(runningLayer<BigLevelSelectionLayer>(), nullptr);
    EXPECT_TRUE(playedEffect("Sounds/sound_new_level.ogg"));

    // The back key, but not while a shop shows.
    list = showList();
    ASSERT_NE(list, nullptr);
    // The flag alone stands in for an open shop. The same key is sent again once it is cleared,
    // which shows that the flag was what held it back.
    GameStatus::s_IsShowingShopDlg = true;
    director()->queueBackKey();
    frames(1);
    EXPECT_EQ(runningLayer<SmallLevelSelectionLayer>(), list);
    GameStatus::s_IsShowingShopDlg = false;
    director()->queueBackKey();
    frames(1);
    EXPECT_NE(runningLayer<BigLevelSelectionLayer>(), nullptr);
}

}  // namespace
