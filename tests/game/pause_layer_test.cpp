// The pause dialog (slide-up panel, labels, continue, sound, shop, leave) and the skip confirmation
// (50 coins, refusal, cancel, the skip veil and what follows it).
#include "BigLevelSelectionLayer.h"
#include "ScreenUtils.h"
#include "GameUILayerWarLayer.h"
#include "PauseLayer.h"
#include "ShopLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "WinLayer.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud_support.h"

using namespace hud_test;

namespace {

// The helpers look the dialog up in the HUD by tag at every call instead of keeping a pointer, so
// a null from Pause() is how a test sees that the dialog has been removed.
class PauseLayerTest : public HudFixture {
protected:
    // The dialog becomes a child of the HUD and is found again by its tag. The result is null when
    // no dialog was added.
    PauseLayer* OpenPause() {
        Hud()->CreatPause(nullptr);
        return Pause();
    }
    static PauseLayer* Pause() {
        return dynamic_cast<PauseLayer*>(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_TAG));
    }
    static engine::Node* Panel(PauseLayer* pause) {
        return pause->getChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_BG_TAG);
    }
    // The menu item of the pause panel at `index` (leave, shop, continue, sound on, sound off).
    static engine::MenuItemSprite* Button(PauseLayer* pause, size_t index) {
        // The index is the position among the menu's children, so a change in the order of the
        // menu items silently makes the tests tap a different button. An item of another type
        // comes back as null.
        return dynamic_cast<engine::MenuItemSprite*>(pause->m_pMenu->getChildren().at(index));
    }
};

TEST_F(PauseLayerTest, PanelSlidesUpOntoTheBottomOfTheVisibleArea) {
    // Set before the dialog opens, because its coin label keeps the number it was built with.
    GameStatus::s_CoinNum = 120;
    Play(2, 4);
    PauseLayer* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getZOrder(), GameUILayer::DIALOG_ZORDER);
    EXPECT_EQ(pause->getOpacity(), 76);
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);
    EXPECT_TRUE(GameStatus::s_IsShowingPauseDlg);
    EXPECT_EQ(host.Count("setAdViewVisiblity 0 1"), 1);
    EXPECT_EQ(SoundCount("stopAllEffects"), 1);
    engine::Node* panel = Panel(pause);
    ASSERT_NE(panel, nullptr);
    const float height = panel->getContentSize().height;
    // The slide starts with the panel half sunk and ends at half its height: a panel 200 high
    // would go from y 50 to y 100.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(400, height / 4));
    EXPECT_EQ(LabelTexts(panel), (std::vector<std::string>{"2:4", ":120"}));
    EXPECT_TRUE(pause->m_pMusicOnItem->isVisible());
    EXPECT_FALSE(pause->m_pMusicOffItem->isVisible());

    Seconds(0.2f);
    // After 0.2 s the slide is still running and after 0.3 s it is over. Other tests therefore
    // wait 0.3 s before they tap a button of the dialog.
    EXPECT_FALSE(GameStatus::s_PauseCreatSuccessed);
    Seconds(0.1f);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(400, height / 2));
    EXPECT_TRUE(GameStatus::s_PauseCreatSuccessed);
}

TEST_F(PauseLayerTest, PanelRestsOnTheVisibleBottomOnAWideScreen) {
    // NoBorder scales by the larger ratio, 1000 / 800 = 1.25, so 480 / 1.25 = 384 design points of
    // height stay visible. Half of the 96 cropped points lie below the screen, which is the 48
    // added to the resting position. The sizes must be set before Play so that the layers are laid
    // out against them.
    director()->setFrameSize(1000, 480);  // 96 design points of height are cropped
    director()->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
    Play(2, 4);
    PauseLayer* pause = OpenPause();
    Seconds(0.3f);
    engine::Node* panel = Panel(pause);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(400, panel->getContentSize().height / 2 + 48));
}

TEST_F(PauseLayerTest, ContinueRunsTheLevelAtOnceAndRemovesTheDialogAfterItsSlide) {
    Play(2, 4);
    PauseLayer* pause = OpenPause();
    Seconds(0.3f);
    // Drops what opening the dialog requested, so the count at the end belongs to the continue
    // button alone.
    audio()->clearRequests();
    Tap(Button(pause, 2));
    EXPECT_TRUE(GameStatus::s_ShouldUpdate);
    EXPECT_FALSE(GameStatus::s_IsShowingPauseDlg);
    EXPECT_EQ(host.Count("setAdViewVisiblity 8 3"), 1);
    Tap(Button(pause, 2));  // a second tap while it slides out changes nothing
    EXPECT_EQ(host.Count("setAdViewVisiblity 8 3"), 1);
    // The flags above change with the tap, while the dialog itself stays in the HUD until the
    // slide is over. The music is resumed once although the button was tapped twice.
    Seconds(0.3f);
    EXPECT_EQ(Pause(), nullptr);
    EXPECT_EQ(SoundCount("resumeBackgroundMusic"), 1);
}

TEST_F(PauseLayerTest, SoundSwitchIsSavedAndContinueThenResumesNoMusic) {
    Play(2, 4);
    PauseLayer* pause = OpenPause();
    Seconds(0.3f);
    // The switch is two menu items of which one is visible: tapping the "on" item turns sound off
    // and shows the "off" item. The flag in memory and the saved setting must change together.
    Tap(pause->m_pMusicOnItem);
    EXPECT_FALSE(GameStatus::s_PlaySound);
    EXPECT_FALSE(SaveManager::isSoundEnabled());
    EXPECT_TRUE(pause->m_pMusicOffItem->isVisible());
    EXPECT_FALSE(pause->m_pMusicOnItem->isVisible());

    // Turning sound on plays the button sound, because the setting is already on by then. The list
    // is cleared first so that just this tap is counted.
    audio()->clearRequests();
    Tap(pause->m_pMusicOffItem);
    EXPECT_TRUE(GameStatus::s_PlaySound);
    EXPECT_TRUE(SaveManager::isSoundEnabled());
    EXPECT_EQ(SoundCount(Effect("sound_new_level.ogg")), 1);

    // Sound goes off once more, so the continue below happens with sound disabled and has to leave
    // the music paused.
    Tap(pause->m_pMusicOnItem);
    audio()->clearRequests();
    Tap(Button(pause, 2));
    Seconds(0.3f);
    EXPECT_EQ(SoundCount("resumeBackgroundMusic"), 0);
    EXPECT_TRUE(SoundManager::Instance()->getBGMusicPaused());
}

TEST_F(PauseLayerTest, ShopOverThePauseDialogLeavesItsCoinLabelAsItWas) {
    GameStatus::s_CoinNum = 300;
    Play(2, 4);
    PauseLayer* pause = OpenPause();
    Seconds(0.3f);
    Tap(Button(pause, 1));
    auto* shop = dynamic_cast<ShopLayer*>(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    // The shop is a child of the HUD and so a sibling of the dialog, which makes the z-order
    // decide which of them is in front.
    EXPECT_EQ(shop->getZOrder(), PauseLayer::SHOP_ZORDER);
    // Records that the shop was opened from the pause dialog, which is where closing it leads back
    // to.
    EXPECT_EQ(GameStatus::s_ShopFrontLayer, GameConstants::FRONT_LAYER_PAUSE);
    Seconds(0.3f);
    // The purchase costs 150 coins: 300 - 150 = 150.
    shop->BuyAppleButtonCallBack(nullptr);
    EXPECT_EQ(GameStatus::s_CoinNum, 150);
    shop->BackButtonCallBack(nullptr);
    Seconds(0.3f);
    EXPECT_EQ(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);
    // The same dialog object is still there, not a rebuilt one, which is why its label goes on
    // showing 300 while the player now has 150.
    EXPECT_EQ(Pause(), pause);
    EXPECT_EQ(LabelTexts(Panel(pause)), (std::vector<std::string>{"2:4", ":300"}));
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);  // still paused
    // One request came from opening the dialog and the second from the trip through the shop.
    EXPECT_EQ(host.Count("setAdViewVisiblity 0 1"), 2);
}

TEST_F(PauseLayerTest, LeaveGoesToTheLevelList) {
    Play(2, 4);
    PauseLayer* pause = OpenPause();
    Seconds(0.3f);
    Tap(Button(pause, 0));
    EXPECT_NE(FindChild<SmallLevelSelectionLayer>(director()->getRunningScene()), nullptr);
    EXPECT_TRUE(GameStatus::s_IsShowingPauseDlg);  // until the next level starts
}

TEST_F(PauseLayerTest, TouchesBelowTheDialogAreSwallowed) {
    GameUILayer* hud = Play(2, 4);
    // The count serves as a marker: a restart that got through the dialog would show as a changed
    // number.
    GameStatus::s_CurrentLevelRagdollNum = 2;
    OpenPause();
    Seconds(0.3f);
    Tap(hud->m_pRestartItem);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 2);
}

// ---- skip confirmation ----

class SkipTest : public PauseLayerTest {
protected:
    // Opens the confirmation through the real HUD button. The frame is removed by either of its
    // buttons, so the returned pointer must not be used after such a tap; ask Frame() again
    // instead.
    GameUILayerWarLayer* OpenSkip() {
        Tap(Hud()->m_pSkipItem);
        return Frame();
    }
    static GameUILayerWarLayer* Frame() {
        return dynamic_cast<GameUILayerWarLayer*>(
            Hud()->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG));
    }
    // Confirm is the first child of the menu and cancel the second, so these two helpers depend on
    // the order in which the frame adds them.
    static engine::MenuItemSprite* Ok(GameUILayerWarLayer* frame) {
        return dynamic_cast<engine::MenuItemSprite*>(frame->m_pMenu->getChildren().at(0));
    }
    static engine::MenuItemSprite* Cancel(GameUILayerWarLayer* frame) {
        return dynamic_cast<engine::MenuItemSprite*>(frame->m_pMenu->getChildren().at(1));
    }
};

TEST_F(SkipTest, FiftyCoinsSkipTheLevel) {
    // Exactly the price, so 50 - 50 leaves 0. Together with the test for 49 coins this pins the
    // limit from both sides.
    GameStatus::s_CoinNum = 50;
    GameUILayer* hud = Play(2, 4);
    GameUILayerWarLayer* frame = OpenSkip();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_TRUE(GameStatus::s_ShouldUpdate);  // the level runs on under the frame
    Tap(Ok(frame));
    EXPECT_EQ(GameStatus::s_CoinNum, 0);
    // The charge has to reach the saved amount as well as the one in memory, or the coins would be
    // back after a reload.
    EXPECT_EQ(SaveManager::getCoinsNum(), 0);
    EXPECT_TRUE(SaveManager::isLevelPassed(2, 4));
    EXPECT_EQ(SaveManager::getLevelStars(2, 4), 0);
    // A skipped level counts as passed but has no stars, and -1 used ragdolls marks it as skipped.
    // A real pass stores 0 or more.
    EXPECT_EQ(SaveManager::getLevelUsedRagdolls(2, 4), -1);
    EXPECT_TRUE(GameStatus::s_ThisLevelIsPassed);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(GameLayer::s_bIsShowingSkipEffect);
    EXPECT_TRUE(host.events.empty());  // no analytics for a skip

    // The level changes under the veil: after 1 s it is still level 4, and after 2.2 s the veil is
    // gone and level 5 is current.
    Seconds(1.f);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 4);
    Seconds(1.2f);
    EXPECT_FALSE(GameLayer::s_bIsShowingSkipEffect);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 5);
    // The next level is set up in the same scene, so the HUD object survives the skip.
    EXPECT_EQ(Hud(), hud);

    // Played again, the skipped level offers next instead of skip.
    hud = Play(2, 4);
    // The buttons are checked after one frame has run with the replayed level.
    Frames(1);
    EXPECT_TRUE(hud->m_pNextItem->isVisible());
    EXPECT_FALSE(hud->m_pSkipItem->isVisible());
}

TEST_F(SkipTest, FortyNineCoinsAreRefused) {
    GameStatus::s_CoinNum = 49;
    // The saved amount is set along with the one in memory, so that both can be compared after the
    // refusal.
    SaveManager::saveCoinsNum(49);
    Play(2, 4);
    GameUILayerWarLayer* frame = OpenSkip();
    Tap(Ok(frame));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_EQ(GameStatus::s_CoinNum, 49);
    EXPECT_EQ(SaveManager::getCoinsNum(), 49);
    EXPECT_FALSE(SaveManager::isLevelPassed(2, 4));
    EXPECT_FALSE(GameLayer::s_bIsShowingSkipEffect);
}

TEST_F(SkipTest, ARefusedSkipShakesTheSkipButtonAndPlaysTheRebound) {
    GameStatus::s_CoinNum = 49;
    GameUILayer* hud = Play(2, 4);
    // Taken before the shake starts, to prove that the button returns to this exact place and does
    // not drift.
    const engine::Vec2 rest = hud->m_pSkipItem->getPosition();
    GameUILayerWarLayer* frame = OpenSkip();
    audio()->clearRequests();
    Tap(Ok(frame));
    EXPECT_EQ(SoundCount(Effect("sound_rebound.ogg")), 1);
    // The shake is found by its tag while it runs; one second later it must have ended.
    EXPECT_NE(hud->m_pSkipItem->getActionByTag(ScreenUtils::TOO_FEW_COINS_SHAKE_TAG), nullptr);
    Seconds(1.f);
    EXPECT_EQ(hud->m_pSkipItem->getPosition(), rest);
    EXPECT_EQ(GameStatus::s_CoinNum, 49);
    EXPECT_FALSE(SaveManager::isLevelPassed(2, 4));

    // Enough coins: no rebound, no shake.
    GameStatus::s_CoinNum = 50;
    // The coins were raised in the running level, so the price is checked against the current
    // amount and not against the one at the start of the level.
    frame = OpenSkip();
    audio()->clearRequests();
    Tap(Ok(frame));
    EXPECT_EQ(SoundCount(Effect("sound_rebound.ogg")), 0);
    // The first shake has ended by now, so an action with this tag could only come from the second
    // tap.
    EXPECT_EQ(hud->m_pSkipItem->getActionByTag(ScreenUtils::TOO_FEW_COINS_SHAKE_TAG), nullptr);
}

TEST_F(SkipTest, CancelClosesTheConfirmation) {
    GameStatus::s_CoinNum = 80;
    Play(2, 4);
    GameUILayerWarLayer* frame = OpenSkip();
    // Opening the frame may have requested sounds too; only the one from cancel is to be counted.
    audio()->clearRequests();
    Tap(Cancel(frame));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_EQ(GameStatus::s_CoinNum, 80);
    EXPECT_EQ(SoundCount(Effect("sound_new_level.ogg")), 1);
}

TEST_F(SkipTest, SkippingTheLastLevelOfAWorldEndsOnTheMapWhileTheNextWorldIsLocked) {
    GameStatus::s_CoinNum = 60;
    // Level 15 closes its world, so no next level in the same world can follow the skip.
    Play(2, 15);
    Tap(Ok(OpenSkip()));
    // The 2.2 s bring the skip veil to its end, and the further half second leaves time for the
    // change of scene.
    Seconds(2.2f);
    Seconds(0.5f);
    EXPECT_NE(FindChild<BigLevelSelectionLayer>(director()->getRunningScene()), nullptr);
}

TEST_F(SkipTest, ApplePassWhileTheConfirmationIsUpClosesItAndChargesNothing) {
    GameStatus::s_CoinNum = 70;
    Play(2, 4);
    OpenSkip();
    ASSERT_NE(Frame(), nullptr);
    // Sets the flag of an apple hit directly instead of flying a ragdoll there; the next frame
    // then handles the pass.
    GameLayer::s_bHasRagdollTouchedApple = true;
    Frames(1);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_NE(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_WIN_LAYER_TAG), nullptr);
    EXPECT_EQ(SaveManager::getLevelUsedRagdolls(2, 4), 0);  // a real pass, not a skip
    // The pass pays 45 coins, giving 115. With the 50 coins of a skip taken as well it would be
    // 65.
    EXPECT_EQ(GameStatus::s_CoinNum, 70 + 45);
}

}  // namespace
