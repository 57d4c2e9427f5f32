// The cover: layout and slide-in, the buttons' host calls, the saved sound switch, the back key,
// the hand-over to the world map and the crash-report upload hook.
#include <thread>

#include "BigLevelSelectionLayer.h"
#include "CoverLayer.h"
#include "CrashDump.h"
#include "GameConstants.h"
#include "SaveManager.h"
#include "menu_screens_support.h"

namespace {

using menus_test::MenuScreensTest;

class CoverTest : public MenuScreensTest {
protected:
    CoverLayer* showCover() {
        show(CoverLayer::CreatCoverScene());
        return runningLayer<CoverLayer>();
    }
    // Waits (without a time limit of its own: the test runner's applies) for a running upload to end.
    static void waitForUpload() {
        while (CrashDump::s_bIsUploading) std::this_thread::yield();
    }
};

TEST_F(CoverTest, ButtonsSlideInAndTheFirstFrameGreets) {
    CoverLayer* cover = showCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(host.calls.front(), "setAdViewVisiblity 0 0");

    engine::MenuItemSprite* play = cover->GetPlayItem();
    const float w = play->getContentSize().width;
    EXPECT_EQ(cover->GetSlideTarget(play), engine::Vec2(514 + w / 2, 217));
    EXPECT_GT(play->getPositionX(), 800.f - 1.f) << "play starts off screen to the right";
    EXPECT_EQ(countEffect("Sounds/sound_new_level.ogg"), 1);

    frames(60);  // the slowest button needs 0.8 s
    EXPECT_EQ(play->getPosition(), cover->GetSlideTarget(play));
    EXPECT_EQ(cover->GetMoreItem()->getPosition(), cover->GetSlideTarget(cover->GetMoreItem()));
    EXPECT_EQ(cover->GetRateItem()->getPosition(), cover->GetSlideTarget(cover->GetRateItem()));
    EXPECT_EQ(countEffect("Sounds/sound_new_level.ogg"), 1) << "the greeting plays once";
    EXPECT_GT(cover->GetStarSprite()->getScale(), 0.f) << "the star twinkles after its first 0.8 s";

    // The pressed picture is larger around the same centre.
    engine::Node* pressed = play->getSelectedImage();
    EXPECT_FLOAT_EQ(pressed->getScale(), 1.1f);
    const engine::Rect box = pressed->boundingBox();
    EXPECT_NEAR(box.getMidX(), w / 2, 0.01f);
    EXPECT_NEAR(box.getMidY(), play->getContentSize().height / 2, 0.01f);
}

TEST_F(CoverTest, ButtonsCallTheHost) {
    struct Case {
        const char* button;
        std::vector<std::string> calls;
    } cases[] = {
        {"more", {"more:showCatalog", "gaLogEvent"}},
        {"rate", {"rateGame"}},
        {"share", {"share"}},
    };
    CoverLayer* cover = showCover();
    ASSERT_NE(cover, nullptr);
    frames(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::MenuItemSprite* item = std::string(c.button) == "more"   ? cover->GetMoreItem()
                                       : std::string(c.button) == "rate" ? cover->GetRateItem()
                                                                         : cover->GetShareItem();
        host.calls.clear();
        host.events.clear();
        audio()->clearRequests();
        // Share sits at the right edge, partly under the end of the more button: tap its free side.
        const engine::Size size = item->getContentSize();
        tap(item->convertToWorldSpace(engine::Vec2(size.width * 0.85f, size.height / 2)));
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_TRUE(playedEffect("Sounds/sound_new_level.ogg"));
    }
    // The last "more" sent its event with these texts.
    host.events.clear();
    tap(centreOf(cover->GetMoreItem()));
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0],
              (std::vector<std::string>{"ui_action", "button_click", "more_button_clicked", "0"}));
    EXPECT_EQ(director()->getNextScene(), nullptr);
}

TEST_F(CoverTest, SoundSwitchIsSavedAndSwitchingOffMakesNoClick) {
    CoverLayer* cover = showCover();
    ASSERT_NE(cover, nullptr);
    frames(2);
    EXPECT_TRUE(cover->GetMusicOnItem()->isVisible());
    EXPECT_FALSE(cover->GetMusicOffItem()->isVisible());

    audio()->clearRequests();
    tap(centreOf(cover->GetMusicOnItem()));
    EXPECT_FALSE(GameStatus::s_PlaySound);
    EXPECT_FALSE(SaveManager::isSoundEnabled());
    EXPECT_FALSE(cover->GetMusicOnItem()->isVisible());
    EXPECT_TRUE(cover->GetMusicOffItem()->isVisible());
    EXPECT_FALSE(playedEffect("Sounds/sound_new_level.ogg"));

    // The next start reads the saved switch: the cover shows the sound-off button and is silent.
    engine::UserDefaults::resetInstance();
    GameStatus::s_PlaySound = SaveManager::isSoundEnabled();
    audio()->clearRequests();
    director()->reset();
    cover = showCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->GetMusicOnItem()->isVisible());
    EXPECT_TRUE(cover->GetMusicOffItem()->isVisible());
    EXPECT_FALSE(playedEffect("Sounds/sound_new_level.ogg"));

    tap(centreOf(cover->GetMusicOffItem()));
    EXPECT_TRUE(GameStatus::s_PlaySound);
    EXPECT_TRUE(SaveManager::isSoundEnabled());
    EXPECT_TRUE(cover->GetMusicOnItem()->isVisible());
    EXPECT_TRUE(playedEffect("Sounds/sound_new_level.ogg")) << "switching on clicks at once";
}

TEST_F(CoverTest, BackKeyEndsTheApplication) {
    ASSERT_NE(showCover(), nullptr);
    EXPECT_FALSE(director()->isEnded());
    director()->queueBackKey();
    frames(1);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(CoverTest, PlayOpensTheWorldMap) {
    CoverLayer* cover = showCover();
    ASSERT_NE(cover, nullptr);
    frames(60);
    tap(centreOf(cover->GetPlayItem()));
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director()->getRunningScene()), nullptr);
    settle(0.2f);
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<BigLevelSelectionLayer*>(
                  scene->getChildByTag(GameConstants::GAME_UI_LAYER_BIG_SELECT_LAYER_TAG)),
              nullptr);
    EXPECT_EQ(GameStatus::s_CurrentScene, GameConstants::BIG_LEVEL_SELECTION_SCENE);
}

TEST_F(CoverTest, WaitingCrashReportsGoOutOneAtATime) {
    CrashDump::s_ZipedCrashDumpFileNames = {"/nonexistent/a=.stzip", "/nonexistent/b=.stzip"};
    CrashDump::s_bIsUploading = true;  // an upload is running: none starts
    ASSERT_NE(showCover(), nullptr);
    frames(3);
    EXPECT_EQ(CrashDump::s_ZipedCrashDumpFileNames.size(), 2u);

    CrashDump::s_bIsUploading = false;
    frames(1);  // starts one upload, which takes the last archive of the list
    waitForUpload();
    ASSERT_EQ(CrashDump::s_ZipedCrashDumpFileNames.size(), 1u);
    EXPECT_EQ(CrashDump::s_ZipedCrashDumpFileNames[0], "/nonexistent/a=.stzip");
    frames(1);
    waitForUpload();
    EXPECT_TRUE(CrashDump::s_ZipedCrashDumpFileNames.empty());
    frames(2);  // nothing waits: no thread starts
    EXPECT_FALSE(CrashDump::s_bIsUploading);
}

}  // namespace
