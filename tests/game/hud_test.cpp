// The in-level HUD: its layout, the level buttons and their guards, the power-up panel and the
// arming of power-ups, the apple leaving the view, the one-time gift, the back key and the return
// from the background.
#include <algorithm>

#include "BigLevelSelectionLayer.h"
#include "CannonDock.h"
#include "GameApplication.h"
#include "GameUILayerWarLayer.h"
#include "PauseLayer.h"
#include "ResourceManager.h"
#include "ShopLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "WinLayer.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "hud_support.h"

using namespace hud_test;

namespace {

class HudTest : public HudFixture {
protected:
    template <typename T>
    static int ChildrenOf(const engine::Node* parent) {
        // Counts direct children only, classes derived from T included. The tests use it to prove
        // that a dialog exists exactly once, which a lookup by tag could not show.
        int n = 0;
        for (engine::Node* child : parent->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
    // Runs frames until a scene change has happened (a fade takes its time).
    static engine::Scene* SceneAfter(float seconds) {
        // Runs a fixed time and does not poll, so the scene returned may still be the transition.
        Seconds(seconds);
        return director()->getRunningScene();
    }
};

TEST_F(HudTest, WidgetsSitAtTheirPlacesWithTheirTouchAreas) {
    GameUILayer* hud = Play(3, 7);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getContentSize(), engine::Size(800, 480));
    EXPECT_EQ(hud->m_MarginSize, engine::Size(0, 0));
    EXPECT_EQ(GameStatus::s_CurrentScene, GameConstants::GAME_PLAYING_SCENE);

    // Positions pass through float transforms, so they are compared within a hundredth of a point.
    auto near = [](const engine::Vec2& a, const engine::Vec2& b) { return a.distance(b) < 0.01f; };
    // The places are fractions of the design size: 0.7638 * 800 = 611.04 and 0.917 * 480 = 440.16.
    EXPECT_TRUE(near(CentreOf(hud->m_pRestartItem), engine::Vec2(0.7638f * 800, 0.917f * 480)));
    EXPECT_TRUE(near(CentreOf(hud->m_pNextItem), engine::Vec2(0.8538f * 800, 0.917f * 480)));
    // Skip and next share one place, as do restart and the red retry, so the HUD must show only
    // one of each pair at a time.
    EXPECT_TRUE(near(CentreOf(hud->m_pSkipItem), CentreOf(hud->m_pNextItem)));
    EXPECT_TRUE(near(CentreOf(hud->m_pRedRetryItem), CentreOf(hud->m_pRestartItem)));
    EXPECT_TRUE(near(hud->m_pHeadSprite->getPosition(), engine::Vec2(0.114f * 800, 0.94f * 480)));
    EXPECT_TRUE(near(hud->m_pRagdollNumLabel->getPosition(), engine::Vec2(0.14f * 800, 0.91875f * 480)));
    EXPECT_EQ(hud->m_pRagdollNumLabel->getString(), ":0");
    // Top-left corners in the corner of the screen.
    const engine::Rect open = hud->m_pPanelOpenItem->boundingBox();
    // With y pointing up, the top-left corner is the smallest x and the largest y.
    EXPECT_TRUE(near(engine::Vec2(open.getMinX(), open.getMaxY()), engine::Vec2(0, 480)));
    EXPECT_EQ(hud->m_pItemPanel->getAnchorPoint(), engine::Vec2(0.f, 1.f));
    EXPECT_EQ(hud->m_pItemPanel->getPosition(), engine::Vec2(0, 480));

    // Level buttons take 65 % of their picture; the red retry its whole picture.
    const engine::Size picture = hud->m_pRestartItem->getNormalImage()->getContentSize();
    // An empty picture would let the proportions below hold as 0 == 0.
    ASSERT_GT(picture.width, 0.f);
    EXPECT_FLOAT_EQ(hud->m_pRestartItem->getContentSize().width, 0.65f * picture.width);
    // The offset is half of the 35 % cut off, which keeps the picture centred: a picture 100 wide
    // has a touch area of 65 and starts at -17.5, so both have their centre at 32.5.
    EXPECT_EQ(hud->m_pRestartItem->getNormalImage()->getPosition(),
              engine::Vec2(-0.175f * picture.width, -0.175f * picture.height));
    EXPECT_EQ(hud->m_pRedRetryItem->getContentSize(),
              hud->m_pRedRetryItem->getNormalImage()->getContentSize());
    // Power-up buttons take 1.5 times their picture, centred on it.
    const engine::Size apple = hud->m_pAppleItem->getNormalImage()->getContentSize();
    // The same sum with a larger area: a picture 100 wide gets 150, and (150 - 100) / 2 = 25 is a
    // quarter of its width.
    EXPECT_FLOAT_EQ(hud->m_pAppleItem->getContentSize().width, 1.5f * apple.width);
    EXPECT_EQ(hud->m_pAppleItem->getNormalImage()->getPosition(),
              engine::Vec2(apple.width / 4, apple.height / 4));
    EXPECT_FALSE(hud->m_pAppleInUseItem->isVisible());
}

TEST_F(HudTest, CornerWidgetsMoveInByHalfTheCroppedStrip) {
    // A wider screen crops 96 points of the design height: 48 at the top.
    director()->setFrameSize(1000, 480);
    // NoBorder takes the larger of the two scales, 1000 / 800 = 1.25. The screen then shows 480 /
    // 1.25 = 384 points of the height, and 480 - 384 = 96 are cropped. The size must be set before
    // Play, because the HUD is laid out for it when built.
    director()->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
    GameUILayer* hud = Play(3, 7);
    // The margin holds the whole crop; the widgets move by half of it, since the other half is
    // lost at the bottom.
    EXPECT_FLOAT_EQ(hud->m_MarginSize.height, 96.f);
    EXPECT_NEAR(CentreOf(hud->m_pRestartItem).y, 0.917f * 480 - 48, 0.01f);
    EXPECT_EQ(hud->m_pItemPanel->getPosition(), engine::Vec2(0, 480 - 48));
}

TEST_F(HudTest, SkipOnALevelNotPassedNextOnceItWas) {
    GameUILayer* hud = Play(2, 4);
    Frames(1);
    EXPECT_TRUE(hud->m_pSkipItem->isVisible());
    EXPECT_FALSE(hud->m_pNextItem->isVisible());
    // Next is ignored on a level that was not passed.
    hud->PlayUINext(nullptr);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 4);

    SaveManager::setLevelPassed(2, 4, 3, 2);
    // A fresh play scene, built with the level already marked as passed.
    hud = Play(2, 4);
    Frames(1);
    EXPECT_FALSE(hud->m_pSkipItem->isVisible());
    EXPECT_TRUE(hud->m_pNextItem->isVisible());
    Tap(hud->m_pNextItem);
    // Level 2-5 is there to go to, because Play saw to it that the following level exists.
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 5);
    EXPECT_EQ(Hud(), hud);  // the same HUD serves the next level
}

TEST_F(HudTest, RestartRetriesAtOnceUnlessTheScreenIsBusy) {
    GameUILayer* hud = Play(2, 4);
    // Stands for three shots; the label is checked a frame later because the HUD copies the number
    // into it as it updates.
    GameStatus::s_CurrentLevelRagdollNum = 3;
    Frames(1);
    EXPECT_EQ(hud->m_pRagdollNumLabel->getString(), ":3");  // the counter follows in the next frame

    GameStatus::s_ShouldUpdate = false;  // paused: ignored
    // The direct call goes past the menu, so it is the callback itself that has to refuse.
    hud->PlayingUIRestart(nullptr);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 3);
    GameStatus::s_ShouldUpdate = true;

    Tap(hud->m_pRestartItem);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 0);
    // Checked after the single frame of the tap, too short a time for a survey to have come and
    // gone.
    EXPECT_TRUE(Layer()->m_bWorldRunning);  // a retry surveys nothing
    Frames(1);
    EXPECT_EQ(hud->m_pRagdollNumLabel->getString(), ":0");
}

TEST_F(HudTest, NextAfterAWorldsLastLevelGoesToTheMapWhileTheNextWorldIsLocked) {
    // Play has made sure that 3-1 exists, so only the lock on world 3 keeps the button from
    // starting it.
    SaveManager::setLevelPassed(2, 15, 3, 2);
    GameUILayer* hud = Play(2, 15);
    Tap(hud->m_pNextItem);
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    // After three frames the fade itself is the running scene; the half second that follows lets
    // it finish and leave the map in its place.
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(SceneAfter(0.05f)), nullptr);
    engine::Scene* map = SceneAfter(0.5f);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->getChildByTag(GameConstants::GAME_UI_LAYER_BIG_SELECT_LAYER_TAG), nullptr);

    // With world 3 open the same button starts its first level.
    SaveManager::setBigLevelPassedUnlocked(3, true);
    hud = Play(2, 15);
    Tap(hud->m_pNextItem);
    EXPECT_EQ(GameLevelData::s_CurrentChapter, 3);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
    EXPECT_EQ(Hud(), hud);
}

TEST_F(HudTest, PanelToggleIsSavedAndRestoredOnTheNextStart) {
    GameUILayer* hud = Play(2, 4);
    // The fixture starts with the panel closed. A closed panel is scaled to nothing, while its
    // open and close buttons swap their visibility.
    EXPECT_EQ(hud->m_pItemPanel->getScale(), 0.f);
    EXPECT_TRUE(hud->m_pPanelOpenItem->isVisible());
    EXPECT_FALSE(hud->m_pPanelCloseItem->isVisible());
    EXPECT_TRUE(hud->m_pHeadSprite->isVisible());

    Tap(hud->m_pPanelOpenItem);
    // Gives the scaling 24 frames to end; before that the scale would lie between 0 and 1.
    Seconds(0.4f);
    // The choice has to reach both the value in memory and the saved one, as the second is what
    // the next start reads.
    EXPECT_TRUE(GameStatus::s_IsShowGameItem);
    EXPECT_TRUE(SaveManager::isShowGameItemPanel());
    EXPECT_FLOAT_EQ(hud->m_pItemPanel->getScale(), 1.f);
    EXPECT_TRUE(hud->m_pPanelCloseItem->isVisible());
    // The head and the shot counter give way while the panel is open and return when it closes.
    EXPECT_FALSE(hud->m_pHeadSprite->isVisible());
    EXPECT_FALSE(hud->m_pRagdollNumLabel->isVisible());

    // A restart of the level keeps it open.
    Tap(hud->m_pRestartItem);
    Frames(1);
    EXPECT_FLOAT_EQ(hud->m_pItemPanel->getScale(), 1.f);

    // A new run of the application reads it back.
    engine::UserDefaults::resetInstance();
    GameStatus::s_IsShowGameItem = false;
    GameStatus::s_IsLoadingFinished = false;
    GameStatus::GameStatusInit();
    EXPECT_TRUE(GameStatus::s_IsShowGameItem);
    hud = Play(2, 5);
    // Open at full scale as soon as the level is up, with no tap on the button.
    EXPECT_FLOAT_EQ(hud->m_pItemPanel->getScale(), 1.f);
    EXPECT_FALSE(hud->m_pPanelOpenItem->isVisible());

    Tap(hud->m_pPanelCloseItem);
    Seconds(0.4f);
    EXPECT_FALSE(SaveManager::isShowGameItemPanel());
    EXPECT_FLOAT_EQ(hud->m_pItemPanel->getScale(), 0.f);
    EXPECT_TRUE(hud->m_pHeadSprite->isVisible());
}

TEST_F(HudTest, OpenPanelLiesUnderItsButtonsAndUnderTheDialogs) {
    GameUILayer* hud = Play(1, 3);
    Tap(hud->m_pPanelOpenItem);
    Seconds(0.4f);
    ASSERT_FLOAT_EQ(hud->m_pItemPanel->getScale(), 1.f);
    // The order from back to front is panel, menu, dialog. A panel above the menu would cover its
    // own close button, and one above the dialog would cover the win screen.
    EXPECT_EQ(hud->m_pItemPanel->getZOrder(), GameUILayer::PANEL_ZORDER);
    EXPECT_LT(hud->m_pItemPanel->getZOrder(), hud->m_pMenu->getZOrder()) << "the close button stays on top";
    // Opens the win dialog directly; the level need not be won for a check of the drawing order.
    hud->CreatWin();
    engine::Node* win = hud->getChildByTag(GameConstants::GAME_UI_LAYER_WIN_LAYER_TAG);
    ASSERT_NE(win, nullptr);
    EXPECT_GT(win->getZOrder(), hud->m_pItemPanel->getZOrder()) << "the win dialog covers the open panel";
}

TEST_F(HudTest, EmptyStockOpensTheShopAndShowsTheEmptyGlyph) {
    // Set before Play, so the HUD comes up with the panel open and the power-up buttons can be
    // tapped at once.
    GameStatus::s_IsShowGameItem = true;
    GameUILayer* hud = Play(2, 4);
    Frames(1);
    // With nothing in stock the label holds this character in place of "0", on the normal button
    // and on its "in use" twin alike.
    EXPECT_EQ(hud->m_pBlackHoleNumLabel->getString(), "<");
    EXPECT_EQ(hud->m_pBlackHoleInUseNumLabel->getString(), "<");
    // Cleared here so that the count of stopAllEffects below covers the tap alone.
    audio()->clearRequests();

    Tap(hud->m_pBlackHoleItem);
    EXPECT_FALSE(GameStatus::s_IsUsingBlackHoleRagdoll);
    auto* shop = dynamic_cast<ShopLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), GameUILayer::SHOP_ZORDER);
    EXPECT_EQ(GameStatus::s_ShopFrontLayer, GameConstants::FRONT_LAYER_GAME);
    EXPECT_TRUE(GameStatus::s_IsShowingShopDlg);
    EXPECT_EQ(SoundCount("stopAllEffects"), 1);  // opening the shop from the HUD silences everything
    // The tap ran only one frame, so the shop has hardly left its start at the right; 15 frames
    // later it has to be at the origin.
    EXPECT_GT(shop->getPositionX(), 700.f);      // sliding in from the right
    EXPECT_EQ(shop->getPositionY(), 0.f);
    Seconds(0.25f);
    EXPECT_EQ(shop->getPosition(), engine::Vec2(0, 0));
}

TEST_F(HudTest, ArmingTakesOneFromTheStockOnce) {
    GameStatus::s_IsShowGameItem = true;
    // Two in stock, so after one is taken the label shows a number and not the empty mark.
    GameStatus::s_AttractionAppleNum = 2;
    GameUILayer* hud = Play(2, 4);
    Frames(1);
    EXPECT_EQ(hud->m_pAppleNumLabel->getString(), "2");
    audio()->clearRequests();

    Tap(hud->m_pAppleItem);
    EXPECT_TRUE(GameStatus::s_IsUsingAttractionApple);
    // Arming takes the item from the stock straight away, not when the shot is fired, and the
    // smaller stock is saved in the same step.
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 1);
    EXPECT_EQ(SaveManager::getAttractionAppleAmount(), 1);
    EXPECT_EQ(SoundCount(Effect("sound_apple_attraction.ogg")), 1);
    // Play emptied the list, so this one entry comes from the tap.
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0],
              (std::vector<std::string>{"consuming", "useapplegravity", "useapplegravity", "1"}));
    // The normal button and its "in use" twin are swapped by the HUD's update, so the change shows
    // one frame after the flag.
    Frames(1);
    EXPECT_TRUE(hud->m_pAppleInUseItem->isVisible());
    EXPECT_FALSE(hud->m_pAppleItem->isVisible());
    EXPECT_EQ(hud->m_pAppleInUseNumLabel->getString(), "1");

    // The "in use" button takes the second tap, which changes nothing.
    Tap(hud->m_pAppleInUseItem);
    // Stock, events and shop are each checked, since a second arming or a purchase would show in
    // one of them.
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 1);
    EXPECT_EQ(host.events.size(), 1u);
    EXPECT_EQ(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);

    // A new attempt disarms it; the stock stays spent.
    Tap(hud->m_pRestartItem);
    Frames(1);
    // The flag belongs to the attempt and is cleared with it, but the stock is not refunded.
    EXPECT_FALSE(GameStatus::s_IsUsingAttractionApple);
    EXPECT_TRUE(hud->m_pAppleItem->isVisible());
}

TEST_F(HudTest, BlackHoleAndSuperManExcludeEachOtherAndSuperManDimsTheLevel) {
    GameStatus::s_IsShowGameItem = true;
    GameStatus::s_BlackHoleRagdollNum = 2;
    GameStatus::s_PenetrateRagdollNum = 2;
    GameUILayer* hud = Play(2, 4);
    Frames(1);
    // Items are looked up by their name in the level; both are dereferenced below, so a missing
    // one ends the test here.
    ASSERT_NE(Item("Box_1"), nullptr);
    ASSERT_NE(Item("Apple_1"), nullptr);

    Tap(hud->m_pSuperManItem);
    EXPECT_TRUE(GameStatus::s_IsUsingPenetrateRagdoll);
    EXPECT_EQ(SaveManager::getPenetrateRagdollAmount(), 1);
    // Half of 255, cut to a whole number. The apple is left out of the dimming.
    EXPECT_EQ(Item("Box_1")->m_pSprite->getOpacity(), 127);
    EXPECT_EQ(Item("Apple_1")->m_pSprite->getOpacity(), 255);

    // A frame between the taps lets the HUD show the "in use" button of the power-up just armed
    // before the other one is tapped.
    Frames(1);
    Tap(hud->m_pBlackHoleItem);
    // Arming one power-up disarms the other and gives nothing back: the black hole goes from 2 to
    // 1 here, and super man, armed twice in this test, goes from 2 to 1 to 0.
    EXPECT_TRUE(GameStatus::s_IsUsingBlackHoleRagdoll);
    EXPECT_FALSE(GameStatus::s_IsUsingPenetrateRagdoll);
    // Disarming super man has to undo the dimming, or the level would stay half transparent for
    // the rest of the attempt.
    EXPECT_EQ(Item("Box_1")->m_pSprite->getOpacity(), 255);
    EXPECT_EQ(SaveManager::getBlackHoleRagdollAmount(), 1);
    Frames(1);
    EXPECT_TRUE(hud->m_pBlackHoleInUseItem->isVisible());
    EXPECT_TRUE(hud->m_pSuperManItem->isVisible());

    Tap(hud->m_pSuperManItem);
    EXPECT_TRUE(GameStatus::s_IsUsingPenetrateRagdoll);
    EXPECT_FALSE(GameStatus::s_IsUsingBlackHoleRagdoll);
    EXPECT_EQ(GameStatus::s_PenetrateRagdollNum, 0);
    EXPECT_EQ(Item("Box_1")->m_pSprite->getOpacity(), 127);
    // One event for each arming, in the order of the taps; the second field names the power-up.
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[1][1], "useblackholeragdoll");
    EXPECT_EQ(host.events[2][1], "usepenetrateragdoll");
}

TEST_F(HudTest, PowerUpButtonsCannotBeReachedWhileThePanelIsClosed) {
    // With an item in stock, only the closed panel can be what stops the arming.
    GameStatus::s_AttractionAppleNum = 2;
    GameUILayer* hud = Play(2, 4);
    TapAt(CentreOf(hud->m_pAppleItem));
    EXPECT_FALSE(GameStatus::s_IsUsingAttractionApple);
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 2);
}

TEST_F(HudTest, AppleOutOfViewTurnsRestartIntoThePulsingRetryOnce) {
    // The test itself never calls IsOutOfView, so its body compiles whichever way the trait turns
    // out.
    if (!AppleKnowsOutOfView<Apple>::value)
        GTEST_SKIP() << "the apple cannot tell yet whether it left the view";
    GameUILayer* hud = Play(2, 4);
    Frames(2);
    EXPECT_TRUE(hud->m_pRestartItem->isVisible());
    EXPECT_FALSE(hud->m_pRedRetryItem->isVisible());
    audio()->clearRequests();

    GameItem* apple = Item("Apple_1");
    ASSERT_NE(apple, nullptr);
    // Moves the body directly, with points divided by PTM_RATIO to get physics units. An x of 2000
    // is far to the right of the 800 wide playable area, while y keeps its old value, so the apple
    // leaves sideways.
    apple->m_pBody->SetTransform(b2Vec2(2000.f / GameConstants::PTM_RATIO, 240.f / GameConstants::PTM_RATIO),
                                 0.f);
    Frames(3);
    EXPECT_FALSE(hud->m_pRestartItem->isVisible());
    EXPECT_TRUE(hud->m_pRedRetryItem->isVisible());
    EXPECT_TRUE(SoundManager::Instance()->getBGMusicPaused());
    // The apple stays outside for half a second more, and still the sound must have been asked for
    // once, not once a frame.
    Frames(30);
    EXPECT_EQ(SoundCount(Effect("appleOutWindow.ogg")), 1);
    // It pulses.
    const float a = hud->m_pRedRetryItem->getScale();
    Frames(6);
    EXPECT_NE(hud->m_pRedRetryItem->getScale(), a);

    Tap(hud->m_pRedRetryItem);
    Frames(2);
    EXPECT_TRUE(hud->m_pRestartItem->isVisible());
    EXPECT_FALSE(hud->m_pRedRetryItem->isVisible());
    EXPECT_FALSE(SoundManager::Instance()->getBGMusicPaused());
    // The retry clears the mark that the exit was dealt with, so the next attempt can react to it
    // again.
    EXPECT_FALSE(hud->m_bAppleOutHandled);
}

TEST_F(HudTest, GiftOfWorldOneLevelFiveIsGivenOnce) {
    // The fixture marks the gift as given; this makes it due again.
    GameStatus::s_HasGaveGameItem = false;
    // One apple in stock shows that the gift adds to what is there: 1 becomes 2 below, while the
    // two empty stocks become 1.
    GameStatus::s_AttractionAppleNum = 1;
    // Does not wait for the survey, because the gift starts when it ends and the test wants to see
    // the gift under way.
    GameUILayer* hud = Play(1, 5, false);
    Seconds(0.4f);  // the survey ends and the gift begins
    EXPECT_TRUE(GameStatus::s_IsGavingGameItem);
    EXPECT_FALSE(GameStatus::s_CanGaveTheGameItem);
    EXPECT_TRUE(GameStatus::s_IsShowGameItem);
    // The world stands still until the gift is over, so nothing can be fired meanwhile.
    EXPECT_FALSE(Layer()->m_bWorldRunning);
    for (engine::MenuItemSprite* button : {hud->m_pAppleItem, hud->m_pBlackHoleItem, hud->m_pSuperManItem})
        EXPECT_EQ(ChildrenOf<engine::Sprite>(button), 4) << "two pictures, the glow and the flying copy";
    ASSERT_NE(hud->m_pAppleItem->getChildByTag(GameUILayer::GIFT_APPLE_TAG), nullptr);
    EXPECT_NE(hud->m_pSuperManItem->getChildByTag(GameUILayer::GIFT_SUPER_MAN_TAG), nullptr);

    // Buttons and the back key wait for it.
    hud->GameItemButtonCallBack(nullptr);
    EXPECT_TRUE(GameStatus::s_IsShowGameItem);
    BackKey();
    EXPECT_EQ(hud->getChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_TAG), nullptr);

    Seconds(3.4f);
    EXPECT_FALSE(GameStatus::s_IsGavingGameItem);
    EXPECT_TRUE(GameStatus::s_HasGaveGameItem);
    // Saved as well as set in memory, so a new start of the application does not give it again.
    EXPECT_TRUE(SaveManager::isHaveGaveGameItem());
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 2);
    EXPECT_EQ(SaveManager::getBlackHoleRagdollAmount(), 1);
    EXPECT_EQ(SaveManager::getPenetrateRagdollAmount(), 1);
    EXPECT_EQ(hud->m_pAppleItem->getChildByTag(GameUILayer::GIFT_APPLE_TAG), nullptr);
    EXPECT_TRUE(Layer()->m_bWorldRunning);

    // A later visit gives nothing.
    Play(1, 5);
    EXPECT_FALSE(GameStatus::s_IsGavingGameItem);
    EXPECT_TRUE(Layer()->m_bWorldRunning);
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 2);
}

TEST_F(HudTest, LeavingDuringTheGiftDoesNotLockTheNextLevel) {
    GameStatus::s_HasGaveGameItem = false;
    GameUILayer* hud = Play(1, 5, false);
    Seconds(0.5f);
    ASSERT_TRUE(GameStatus::s_IsGavingGameItem);
    // The pause button still works during the gift; its leave button leaves the level.
    hud->CreatPause(nullptr);
    Seconds(0.3f);
    hud->BackToSmallLevelSelectionSceneCallback(nullptr);
    Frames(2);
    // The flag is a static and outlives the scene. Left set, it would keep the buttons of the next
    // level waiting for a gift that never ends.
    EXPECT_FALSE(GameStatus::s_IsGavingGameItem);
    EXPECT_FALSE(GameStatus::s_HasGaveGameItem);  // offered again next time

    GameStatus::s_CurrentLevelRagdollNum = 0;
    hud = Play(2, 4);
    // A count other than zero makes it visible that the restart below really ran.
    GameStatus::s_CurrentLevelRagdollNum = 2;
    Tap(hud->m_pRestartItem);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 0);
}

TEST_F(HudTest, BackKeyPausesDuringPlayAndLeavesFromAShownPause) {
    GameUILayer* hud = Play(2, 4);
    // The dialog opens within the one frame of the key, and the game stops updating at the same
    // moment.
    BackKey();
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
    EXPECT_TRUE(GameStatus::s_IsShowingPauseDlg);
    // During the show animation of the first pause since start the back key is ignored.
    BackKey();
    // The same HUD and no scene waiting in the director: the second press neither left the level
    // nor prepared to.
    EXPECT_EQ(Hud(), hud);
    EXPECT_EQ(director()->getNextScene(), nullptr);
    Seconds(0.3f);
    // Set when the dialog has finished opening, and from then on the key may leave the level.
    EXPECT_TRUE(GameStatus::s_PauseCreatSuccessed);
    BackKey();
    Frames(1);
    // FindChild looks only at direct children, so finding the layer shows that the selection scene
    // itself is running, with no fade around it.
    EXPECT_NE(FindChild<SmallLevelSelectionLayer>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(),
              ResourceManager::SCENE_SMALL_LEVEL_SELECTION);
}

TEST_F(HudTest, LaterPauseDialogsLeaveAtOnce) {
    GameStatus::s_PauseCreatSuccessed = true;  // a pause dialog finished opening earlier in this run
    GameUILayer* hud = Play(2, 4);
    BackKey();
    ASSERT_EQ(ChildrenOf<PauseLayer>(hud), 1);
    BackKey();  // still sliding up
    EXPECT_NE(FindChild<SmallLevelSelectionLayer>(director()->getRunningScene()), nullptr);
    // Leaving from the dialog does not switch the updates back on.
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);
}

TEST_F(HudTest, BackKeyIsIgnoredUnderTheSkipConfirmationAndClosesTheShop) {
    GameUILayer* hud = Play(2, 4);
    Tap(hud->m_pSkipItem);
    ASSERT_TRUE(GameStatus::s_bIsShowWarFrameb);
    BackKey();
    EXPECT_TRUE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 0);
    hud->RemoveWarFrame(false);
    // Cleared by hand so that the confirmation no longer blocks the back key in the second half of
    // the test.
    GameStatus::s_bIsShowWarFrameb = false;

    hud->StoreButtonCallback();
    Seconds(0.3f);
    BackKey();
    auto* shop = dynamic_cast<ShopLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    // Closing is an animation: the shop is still a child of the HUD while it slides out and is
    // gone only after the wait below.
    EXPECT_TRUE(shop->IsClosing());
    Seconds(0.3f);
    EXPECT_EQ(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);
    EXPECT_FALSE(GameStatus::s_IsShowingShopDlg);
    // The key that closed the shop must not open a pause dialog as well.
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 0);
}

TEST_F(HudTest, DebugButtonStoresTheViewOfTheLevel) {
    GameStatus::s_IsDebug = true;
    GameUILayer* hud = Play(2, 4);
    // The fixture does not save these two statics, so the test keeps them and puts them back
    // itself.
    const float savedX = CannonDock::m_fTouchMoveDistanceX, savedY = CannonDock::m_fTouchMoveDistanceY;
    CannonDock::m_fTouchMoveDistanceX = 33.5f;
    CannonDock::m_fTouchMoveDistanceY = -13.4f;
    // Pause, restart, red retry, next, skip, then the debug button.
    auto* save = dynamic_cast<engine::MenuItemSprite*>(hud->m_pMenu->getChildren().at(5));
    ASSERT_NE(save, nullptr);
    EXPECT_NEAR(CentreOf(save).x, 0.9375f * 800, 0.01f);
    Tap(save);
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    const float scale = Layer()->getScale();
    EXPECT_FLOAT_EQ(defaults->getFloatForKey("2-4 S"), scale);
    // The offset is stored without the zoom: at a scale of 0.5, 33.5 would be kept as 67. The keys
    // are made of chapter and level.
    EXPECT_FLOAT_EQ(defaults->getFloatForKey("2-4 X"), 33.5f / scale);
    EXPECT_FLOAT_EQ(defaults->getFloatForKey("2-4 Y"), -13.4f / scale);
    CannonDock::m_fTouchMoveDistanceX = savedX;
    CannonDock::m_fTouchMoveDistanceY = savedY;
}

// Adds the trip through the background to the HUD tests by calling the application's life-cycle
// callbacks directly, in the order in which they come on a device.
class BackgroundTest : public HudTest {
protected:
    void SendToBackgroundAndBack() {
        // A fresh object will do, as the effects checked here show in the director and the HUD,
        // which live outside it.
        GameApplication app;
        app.applicationDidEnterBackground();
        EXPECT_FALSE(director()->isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(director()->isAnimating());
    }
};

TEST_F(BackgroundTest, ReturnDuringALevelOpensOnePauseDialog) {
    GameUILayer* hud = Play(2, 4);
    SendToBackgroundAndBack();
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);
    Seconds(0.3f);
    // The second trip finds a pause dialog already open and must not stack another on top of it.
    SendToBackgroundAndBack();
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
}

TEST_F(BackgroundTest, ReturnDismissesTheSkipConfirmationFirst) {
    GameUILayer* hud = Play(2, 4);
    Tap(hud->m_pSkipItem);
    ASSERT_NE(hud->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG), nullptr);
    // The test runs no frame between this call and the checks, so the confirmation has to be gone
    // when the callbacks return, not after an animation.
    SendToBackgroundAndBack();
    EXPECT_EQ(hud->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG), nullptr);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
}

TEST_F(BackgroundTest, ReturnClosesTheShopOverTheHudAndPauses) {
    GameUILayer* hud = Play(2, 4);
    hud->StoreButtonCallback();
    Seconds(0.3f);
    SendToBackgroundAndBack();
    auto* shop = dynamic_cast<ShopLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    // Unlike the confirmation, the shop slides out. The pause dialog does not wait for it, so for
    // a moment both are children of the HUD.
    EXPECT_TRUE(shop->IsClosing());
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
    Seconds(0.3f);
    EXPECT_EQ(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
    // The shop's closing must not start the music again while the pause dialog is still up.
    EXPECT_TRUE(SoundManager::Instance()->getBGMusicPaused());
}

TEST_F(BackgroundTest, ReturnWithTheShopOverThePauseDialogAddsNoSecondPause) {
    GameUILayer* hud = Play(2, 4);
    hud->CreatPause(nullptr);
    Seconds(0.3f);
    dynamic_cast<PauseLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_TAG))
        ->StoreButtonCallback();
    Seconds(0.3f);
    SendToBackgroundAndBack();
    // Leaves the shop time to slide out, so that the count below is taken when only the first
    // pause dialog should be left.
    Seconds(0.3f);
    EXPECT_EQ(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);
    EXPECT_EQ(ChildrenOf<PauseLayer>(hud), 1);
}

}  // namespace
