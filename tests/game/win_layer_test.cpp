// The win dialog: settling stars, coins and the ragdoll record, the entry and the star hand-out, the
// reward count-up, the buttons and their guards, and the back key over it.
#include <algorithm>

#include "BigLevelSelectionLayer.h"
#include "ResourceManager.h"
#include "ShopLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "WinLayer.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud_support.h"

using namespace hud_test;

namespace {

// Entry: 1.5 s hidden, 0.2 s drop, 0.5 s jump, 0.3 s pause; then the stars.
const float HAND_OUT = 2.5f;

// Fixture for the win dialog. Pass() drives a real level to its win, and Win() finds the dialog
// again through the HUD, so the tests can tell a dialog that is still there from one that has
// gone.
class WinLayerTest : public HudFixture {
protected:
    // Plays the level and passes it with `shots` ragdolls fired (three stars up to two shots).
    WinLayer* Pass(int world, int level, int shots) {
        Play(world, level);
        // The count is set after Play() because starting a level puts it back to 0, as the retry
        // test below shows. It must stand before the next frame, which settles the stars from it.
        GameStatus::s_CurrentLevelRagdollNum = shots;
        GameLayer::s_bHasRagdollTouchedApple = true;
        // The win is noticed in the frame update, so one frame has to run between setting the
        // touch flag and looking for the dialog.
        Frames(1);
        return Win();
    }
    // Returns null when there is no HUD or no dialog on it. Tests use that null as proof that the
    // dialog has left, so it must not fail here.
    static WinLayer* Win() {
        GameUILayer* hud = Hud();
        return hud ? dynamic_cast<WinLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_WIN_LAYER_TAG))
                   : nullptr;
    }
    static std::vector<std::string> LabelTexts(WinLayer* win) {
        // The qualified name is needed: this function hides the fixture's LabelTexts, and an
        // unqualified call would look for an overload taking a background node and find none.
        return HudFixture::LabelTexts(win->GetBackground());
    }
};

struct RewardCase {
    const char* name;
    // A stored 0 stars with -1 ragdolls is a skipped level, which differs from a level with no
    // record at all.
    int oldStars, oldRagdolls;  // oldStars < 0: never passed
    int shots;
    int reward, savedStars, savedRagdolls;
};

// Each star above the old best pays 15 coins: a first pass with three stars gives 3 x 15 = 45, two
// to three stars gives 15, and a skip replaced by two stars gives 30. Stars and ragdolls are kept
// separately: in the fifth row four shots earn fewer than the old three stars, yet the count still
// drops from 5 to 4.
const RewardCase REWARD_CASES[] = {
    {"first pass with three stars", -1, 0, 2, 45, 3, 2},
    {"replay from two to three stars", 2, 5, 1, 15, 3, 1},
    {"replay with equal stars and more ragdolls saves nothing", 2, 3, 5, 0, 2, 3},
    {"replay with equal stars and as many ragdolls keeps the count", 2, 4, 4, 0, 2, 4},
    {"replay with fewer stars and fewer ragdolls keeps the old stars", 3, 5, 4, 0, 3, 4},
    {"a real pass replaces a skip", 0, -1, 5, 30, 2, 5},
};

TEST_F(WinLayerTest, RewardsFollowTheStarsAboveThePreviousBest) {
    for (const RewardCase& c : REWARD_CASES) {
        SCOPED_TRACE(c.name);
        // Both the instance in memory and the files on disk go, or the record for 2-4 left by one
        // row would become the previous best of the next.
        engine::UserDefaults::resetInstance();
        std::filesystem::remove_all(m_root / "writable");
        std::filesystem::create_directories(m_root / "writable");
        GameStatus::s_CoinNum = 100;
        // The balance lives in GameStatus and in the save. Both start at 100 so that both can be
        // checked against 100 plus the reward.
        SaveManager::saveCoinsNum(100);
        // Written before the level is played, so it counts as the previous best when the win is
        // settled.
        if (c.oldStars >= 0) SaveManager::setLevelPassed(2, 4, c.oldStars, c.oldRagdolls);

        WinLayer* win = Pass(2, 4, c.shots);
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(GameStatus::s_IsShowingWinDlg);
        EXPECT_EQ(GameStatus::s_CurrentLevelRewardCoins, c.reward);
        EXPECT_EQ(GameStatus::s_CoinNum, 100 + c.reward);
        EXPECT_EQ(SaveManager::getCoinsNum(), 100 + c.reward);
        EXPECT_EQ(SaveManager::getLevelStars(2, 4), c.savedStars);
        EXPECT_EQ(SaveManager::getLevelUsedRagdolls(2, 4), c.savedRagdolls);
        EXPECT_TRUE(SaveManager::isLevelPassed(2, 4));
        // The coins are already banked here while the label still reads zero: the count-up is
        // display only, and leaving the dialog early loses nothing.
        EXPECT_EQ(win->m_pRewardLabel->getString(), ":0");
    }
}

TEST_F(WinLayerTest, RewardCountsUpAfterTheStars) {
    WinLayer* win = Pass(2, 4, 1);
    ASSERT_NE(win, nullptr);
    // One frame after the win the dialog is still in its 1.5 s hidden phase, but the music pause
    // and the win sound have already happened.
    EXPECT_FALSE(win->GetBackground()->isVisible());
    EXPECT_TRUE(SoundManager::Instance()->getBGMusicPaused());
    EXPECT_EQ(SoundCount(Effect("win.ogg")), 1);
    // 3.0 s after the win, half a second past the hand-out: late enough for the count to have
    // started, too early for it to have reached 45. The checks avoid an exact value, which would
    // depend on frame timing.
    Seconds(HAND_OUT + 0.5f);
    EXPECT_TRUE(win->m_bStarsGiven);
    const std::string partway = win->m_pRewardLabel->getString();
    EXPECT_NE(partway, ":0");
    EXPECT_NE(partway, ":45");
    Seconds(2.f);
    EXPECT_EQ(win->m_pRewardLabel->getString(), ":45");
    Seconds(0.5f);
    EXPECT_EQ(win->m_pRewardLabel->getString(), ":45");  // and stops there
    // One sound for each star earned, so three here.
    EXPECT_EQ(SoundCount(Effect("sound_star.ogg")), 3);
}

TEST_F(WinLayerTest, BestCountShowsThisAttemptWhenTheRecordIsZero) {
    // A record of three stars with 0 ragdolls: one shot now equals the stars but exceeds the
    // count, so the save stays at 0 and the dialog has to replace the zero for display.
    SaveManager::setLevelPassed(2, 4, 3, 0);
    WinLayer* win = Pass(2, 4, 1);
    const std::vector<std::string> texts = LabelTexts(win);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(":1")), 2);  // this attempt and the best
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("2:4")), 1);
    EXPECT_EQ(SaveManager::getLevelUsedRagdolls(2, 4), 0);  // equal stars, more ragdolls: nothing saved
}

TEST_F(WinLayerTest, OneStarShowsTheButtonsSoonAfterTheHandOut) {
    WinLayer* win = Pass(2, 4, 9);  // one star
    EXPECT_EQ(GameStatus::s_CurrentLevelGetStars, 1);
    EXPECT_FALSE(GameStatus::s_WinShowFinished);
    // With a single star the finish falls between 0.25 s and 0.4 s after the hand-out, so the test
    // looks once on each side of it. Having given the stars does not yet mean the show is
    // finished.
    Seconds(HAND_OUT + 0.25f);
    EXPECT_TRUE(win->m_bStarsGiven);
    EXPECT_FALSE(GameStatus::s_WinShowFinished);
    Seconds(0.15f);
    EXPECT_TRUE(GameStatus::s_WinShowFinished);
    // The ad calls belong to the finish of the show, and each must be made once.
    EXPECT_EQ(host.Count("setAdViewVisiblity 0 2"), 1);
    EXPECT_EQ(host.Count("more:showInterstitial"), 1);
}

TEST_F(WinLayerTest, ButtonsCannotBePressedBeforeTheyPopIn) {
    WinLayer* win = Pass(2, 4, 1);
    // The dialog is still hidden at this point, so the first tap tests the guard while nothing can
    // be seen.
    Seconds(1.f);
    Tap(win->m_pRetryItem);
    Seconds(HAND_OUT);  // stars given, buttons still at scale 0
    EXPECT_EQ(win->m_pRetryItem->getScale(), 0.f);
    Tap(win->m_pRetryItem);
    EXPECT_EQ(Win(), win);
    EXPECT_TRUE(GameStatus::s_IsShowingWinDlg);
    // A retry would have put this back to 0, so the 1 shows that neither early tap restarted the
    // level.
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 1);

    Seconds(1.8f);
    EXPECT_FLOAT_EQ(win->m_pRetryItem->getScale(), 1.f);
    Tap(win->m_pRetryItem);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 0);  // the level restarted at once
    EXPECT_TRUE(GameStatus::s_ShouldUpdate);
    EXPECT_EQ(host.Count("setAdViewVisiblity 8 3"), 1);
    // The level runs again at once, but the dialog needs a moment to leave. Its flag and the music
    // pause are checked after that time.
    Seconds(0.4f);
    EXPECT_EQ(Win(), nullptr);
    EXPECT_FALSE(GameStatus::s_IsShowingWinDlg);
    EXPECT_FALSE(SoundManager::Instance()->getBGMusicPaused());
}

TEST_F(WinLayerTest, NextStartsTheFollowingLevelOnce) {
    WinLayer* win = Pass(2, 4, 1);
    // 4.5 s in all, which is 2 s past the hand-out and so beyond the 1.56 s that three stars take.
    // The other button tests wait the same time.
    Seconds(HAND_OUT + 2.f);
    Tap(win->m_pNextItem);
    Tap(win->m_pNextItem);  // a second tap while it leaves
    Seconds(0.4f);
    EXPECT_EQ(Win(), nullptr);
    // From level 4 one step gives 5. If the second tap counted too, this would be 6.
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 5);
    EXPECT_FALSE(GameStatus::s_IsShowingWinDlg);
    EXPECT_TRUE(Layer()->m_bIsNewLevel);
}

TEST_F(WinLayerTest, NextLeadsToTheLevelListWhenTheFollowingLevelIsNotShipped) {
    WinLayer* win = Pass(2, 4, 1);
    // Removed after the dialog has opened, so a lookup made on opening would still have found the
    // file. The check has to come later than that.
    fs::remove(m_root / "assets" / "GameData" / "2" / "2-5.xml");
    Seconds(HAND_OUT + 2.f);
    Tap(win->m_pNextItem);
    Seconds(0.4f);
    // The level number must not move on to a level that cannot be loaded.
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 4);
    EXPECT_FALSE(GameStatus::s_IsShowingWinDlg);
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(),
              ResourceManager::SCENE_SMALL_LEVEL_SELECTION);
    EXPECT_TRUE(SaveManager::isLevelPassed(2, 4));  // the pass itself was kept
}

TEST_F(WinLayerTest, NextAfterLevelFifteenGoesToTheMapWhileTheNextWorldIsLocked) {
    WinLayer* win = Pass(2, 15, 1);
    Seconds(HAND_OUT + 2.f);
    Tap(win->m_pNextItem);
    // Checked straight after the tap: on the way to the map the dialog flag is cleared at once,
    // without the 0.4 s wait used when the next level starts in place.
    EXPECT_FALSE(GameStatus::s_IsShowingWinDlg);
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    Seconds(0.5f);
    EXPECT_NE(FindChild<BigLevelSelectionLayer>(director()->getRunningScene()), nullptr);

    // The same pass again, with only the lock changed: now the step from 2-15 leads to the first
    // level of world 3.
    SaveManager::setBigLevelPassedUnlocked(3, true);
    win = Pass(2, 15, 1);
    Seconds(HAND_OUT + 2.f);
    Tap(win->m_pNextItem);
    Seconds(0.4f);
    EXPECT_EQ(GameLevelData::s_CurrentChapter, 3);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
}

TEST_F(WinLayerTest, BackKeyWaitsForTheButtonsThenLeavesOnce) {
    Pass(2, 4, 1);
    // Two presses that must do nothing, one right after the win and one at 1 s, both before the
    // show has finished.
    BackKey();
    Seconds(1.f);
    BackKey();
    EXPECT_NE(Win(), nullptr);
    EXPECT_NE(Hud(), nullptr);
    Seconds(HAND_OUT + 1.f);  // three stars: the last one ends 1.56 s after the hand-out
    ASSERT_TRUE(GameStatus::s_WinShowFinished);
    BackKey();
    EXPECT_NE(FindChild<SmallLevelSelectionLayer>(director()->getRunningScene()), nullptr);
    // The level must stop updating once the player has left it for the list.
    EXPECT_FALSE(GameStatus::s_ShouldUpdate);
}

TEST_F(WinLayerTest, MenuButtonLeavesToTheLevelList) {
    WinLayer* win = Pass(2, 4, 1);
    Seconds(HAND_OUT + 2.f);
    Tap(win->m_pMenuItem);
    EXPECT_NE(FindChild<SmallLevelSelectionLayer>(director()->getRunningScene()), nullptr);
    // Leaving through the menu must also empty the static item list, or items of the old level
    // would outlast its scene.
    EXPECT_TRUE(GameLayer::s_GameItems.empty());
}

TEST_F(WinLayerTest, ShopOpensOverTheDialogAndClosesBackToIt) {
    WinLayer* win = Pass(2, 4, 1);
    Seconds(HAND_OUT + 2.f);
    Tap(win->m_pStoreItem);
    // The shop is a child of the HUD, beside the dialog and not inside it, so its z-order has to
    // lift it above the dialog.
    auto* shop = dynamic_cast<ShopLayer*>(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), WinLayer::SHOP_ZORDER);
    EXPECT_EQ(GameStatus::s_ShopFrontLayer, GameConstants::FRONT_LAYER_WIN);
    Seconds(0.3f);
    shop->BackButtonCallBack(nullptr);
    Seconds(0.3f);
    EXPECT_EQ(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);
    // The same dialog object is still there: the shop covered it and did not rebuild it.
    EXPECT_EQ(Win(), win);
    EXPECT_EQ(host.Count("setAdViewVisiblity 0 2"), 2);  // stars finished, shop closed
}

}  // namespace
