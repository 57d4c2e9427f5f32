// The level list: which levels are open, stars and the skipped mark, number placement, starting a
// level (once), and the way back to the world map.
#include <filesystem>
#include <fstream>

#include "BigLevelSelectionLayer.h"
#include "GameConstants.h"
#include "SaveManager.h"
#include "SmallLevelSelectionLayer.h"
#include "menu_screens_support.h"

namespace {

using menus_test::MenuScreensTest;

class LevelSelectionTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        GameLevelData::s_CurrentChapter = 1;
        // Every level of world 1 is shipped, whichever of them the build holds: stand-in files
        // behind the built assets.
        char pattern[] = "/tmp/ta2-shipped-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_shipped = pattern;
        engine::FileUtils::getInstance()->addSearchPath(m_shipped.string());
        for (int level = 1; level <= 15; ++level) Ship(1, level);
    }
    void TearDown() override {
        MenuScreensTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_shipped, ignored);
    }
    void Ship(int world, int level) {
        const std::filesystem::path file = m_shipped / GameLevelData::GetLevelFilePath(world, level);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "<GameScene/>";
    }
    std::filesystem::path m_shipped;
    SmallLevelSelectionLayer* showList() {
        director()->reset();
        show(SmallLevelSelectionLayer::CreatSmallLevelSelectionScene());
        return runningLayer<SmallLevelSelectionLayer>();
    }
    static bool isLocked(engine::MenuItemSprite* button) { return !findShowing(button, "key.png").empty(); }
    static int yellowStars(engine::MenuItemSprite* button) {
        return static_cast<int>(findShowing(button, "yellowStar.png").size());
    }
};

TEST_F(LevelSelectionTest, AWorldNeverPlayedOpensOnlyLevelOne) {
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(host.calls.front(), "setAdViewVisiblity 0 2");
    EXPECT_EQ(GameStatus::s_CurrentScene, GameConstants::SMALL_LEVEL_SELECTION_SCENE);

    engine::MenuItemSprite* first = list->GetLevelButton(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(isLocked(first));
    EXPECT_TRUE(shows(first->getSelectedImage(), "selectButtonPressed.png"));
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
    const int stars[] = {0, 3, 2, 0, 1};  // by level; level 3 was skipped
    for (int level = 1; level <= 4; ++level)
        SaveManager::setLevelPassed(1, level, stars[level], level == 3 ? -1 : 4);

    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        engine::MenuItemSprite* button = list->GetLevelButton(level);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(isLocked(button), level > 5);
        EXPECT_EQ(SmallLevelSelectionLayer::IsLevelOpen(level), level <= 5);
    }
    EXPECT_EQ(yellowStars(list->GetLevelButton(1)), 3);
    EXPECT_EQ(yellowStars(list->GetLevelButton(2)), 2);
    EXPECT_EQ(yellowStars(list->GetLevelButton(4)), 1);
    EXPECT_EQ(yellowStars(list->GetLevelButton(5)), 0);
    engine::MenuItemSprite* skipped = list->GetLevelButton(3);
    EXPECT_EQ(findShowing(skipped, "redSkip.png").size(), 1u);
    EXPECT_TRUE(findShowing(skipped, "accountStarBlack.png").empty());
    EXPECT_TRUE(findShowing(list->GetLevelButton(2), "redSkip.png").empty());
}

TEST_F(LevelSelectionTest, TwoDigitNumbersSitFurtherLeft) {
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
    SaveManager::setLevelPassed(1, 1, 3, 1);
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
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
    frames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_TRUE(GameStatus::s_IsLoadingScene);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
    EXPECT_NE(fade->getInScene()->getChildByTag(GameConstants::GAME_LAYER_TAG), nullptr);

    // The list itself refuses a tap while the play scene loads.
    list->SmallLevelSelectItemCallback(list->GetLevelButton(2));
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
}

TEST_F(LevelSelectionTest, ALevelThatIsNotShippedStaysLocked) {
    // World 8 ships levels 1 and 2 only; both are passed.
    GameLevelData::s_CurrentChapter = 8;
    Ship(8, 1);
    Ship(8, 2);
    SaveManager::setLevelPassed(8, 1, 3, 1);
    SaveManager::setLevelPassed(8, 2, 3, 1);
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(isLocked(list->GetLevelButton(2)));
    EXPECT_TRUE(isLocked(list->GetLevelButton(3)));
    EXPECT_FALSE(SmallLevelSelectionLayer::IsLevelOpen(3));
    tap(centreOf(list->GetLevelButton(3)));
    EXPECT_EQ(runningLayer<SmallLevelSelectionLayer>(), list);
    EXPECT_FALSE(GameStatus::s_IsLoadingScene);
}

TEST_F(LevelSelectionTest, BackButtonAndBackKeyReturnToTheWorldMap) {
    SmallLevelSelectionLayer* list = showList();
    ASSERT_NE(list, nullptr);
    engine::Node* back = list->GetTopMenu()->getChildren().front();
    audio()->clearRequests();
    tap(centreOf(back));
    frames(1);
    EXPECT_NE(runningLayer<BigLevelSelectionLayer>(), nullptr);
    EXPECT_TRUE(playedEffect("Sounds/sound_new_level.ogg"));

    // The back key, but not while a shop shows.
    list = showList();
    ASSERT_NE(list, nullptr);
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
