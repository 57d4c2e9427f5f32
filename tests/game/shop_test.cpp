// The shop: its offers, purchases and refusals, the labels, closing over each screen that can open
// it, and that nothing below it takes a touch.
#include "ResourceManager.h"
#include "ScreenUtils.h"
#include "ShopLayer.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "hud_support.h"

using namespace hud_test;

namespace {

// Drives the real shop layer on top of a running level: a test starts one with Play, opens the
// shop over the HUD, then taps its buttons or calls their callbacks. Results are read from the
// live counters in GameStatus, the saved ones in SaveManager, and the requests recorded by the
// host and the silent audio backend. Those recordings add up, so tests clear them right before the
// step they measure. Closing takes game time, and the shop can be found by its tag until it has
// slid out.
class ShopTest : public HudFixture {
protected:
    ShopLayer* OpenShop(int frontLayer = GameConstants::FRONT_LAYER_GAME) {
        // Closing has to lead away from the shop scene again, so the scene is switched here before
        // the layer opens.
        ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SHOP);
        ShopLayer* shop = ShopLayer::OpenOver(Hud(), GameUILayer::SHOP_ZORDER, frontLayer);
        Seconds(0.25f);
        return shop;
    }
    // Null once the layer has been removed, which is how the tests tell that closing has finished.
    static ShopLayer* Shop() {
        return dynamic_cast<ShopLayer*>(Hud()->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG));
    }
    // Relies on the button being the first child of its menu.
    static engine::MenuItem* ButtonOf(engine::Menu* menu) {
        return dynamic_cast<engine::MenuItem*>(menu->getChildren().at(0));
    }
};

// One attempt to buy. The offer number indexes the price, stock, getter and menu arrays of the
// test, so all of those must keep the same order. A refused purchase has an empty event, since
// none may be sent.
struct Purchase {
    const char* name;
    int coins;
    int offer;  // 0 apple, 1 black hole, 2 super man
    bool bought;
    std::vector<std::string> event;
};

// Each case starts with a stock of 1 and ends with 3 if it was bought. With 199 coins the black
// hole at 150 leaves 49, while super man at 200 is refused and leaves 199. The pairs 199/200 and
// 149/150 sit on either side of a price, so having exactly the price must be enough.
TEST_F(ShopTest, PurchasesTakeTheirPriceAndAddTwo) {
    const Purchase cases[] = {
        {"150 coins buy the apple attraction",
         150,
         0,
         true,
         {"shopping", "buyappleattraction", "buyappleattraction,biglevel:2,smalllevel:4", "3"}},
        {"199 coins buy the black hole",
         199,
         1,
         true,
         {"shopping", "buyblackholeragdoll", "buyblackholeragdoll,biglevel:2,smalllevel:4", "2"}},
        {"199 coins do not buy super man", 199, 2, false, {}},
        {"200 coins buy super man",
         200,
         2,
         true,
         {"shopping", "buypenetrateragdoll", "buypenetrateragdoll,biglevel:2,smalllevel:4", "2"}},
        {"149 coins buy nothing", 149, 0, false, {}},
    };
    const int prices[3] = {150, 150, 200};
    int* stocks[3] = {&GameStatus::s_AttractionAppleNum, &GameStatus::s_BlackHoleRagdollNum,
                      &GameStatus::s_PenetrateRagdollNum};
    int (*saved[3])() = {&SaveManager::getAttractionAppleAmount, &SaveManager::getBlackHoleRagdollAmount,
                         &SaveManager::getPenetrateRagdollAmount};
    Play(2, 4);
    for (const Purchase& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatus::s_CoinNum = c.coins;
        // The saved count is set along with the live one, because both are compared afterwards,
        // for refused purchases too.
        SaveManager::saveCoinsNum(c.coins);
        *stocks[c.offer] = 1;
        // Drops what earlier cases recorded, so the exact counts below belong to this purchase.
        host.events.clear();
        audio()->clearRequests();
        ShopLayer* shop = OpenShop();
        engine::Menu* menus[3] = {shop->m_pBuyAppleMenu, shop->m_pBuyBlackHoleMenu, shop->m_pBuySuperManMenu};
        Tap(ButtonOf(menus[c.offer]));
        // The button sounds whether or not the purchase goes through.
        EXPECT_EQ(SoundCount(Effect("sound_new_level.ogg")), 1);
        const int left = c.bought ? c.coins - prices[c.offer] : c.coins;
        EXPECT_EQ(GameStatus::s_CoinNum, left);
        EXPECT_EQ(SaveManager::getCoinsNum(), left);
        EXPECT_EQ(*stocks[c.offer], c.bought ? 3 : 1);
        if (c.bought) {
            // Checked only after a purchase: the starting stock of 1 was set in memory and never
            // saved.
            EXPECT_EQ(saved[c.offer](), 3);
            // Stops here if the event is missing, before events[0] is read.
            ASSERT_EQ(host.events.size(), 1u);
            EXPECT_EQ(host.events[0], c.event);
        } else {
            EXPECT_TRUE(host.events.empty());
        }
        shop->RemoveShopByEnterBg();
        // Longer than the quarter second that closing takes, so the next case does not open its
        // shop over this one.
        Seconds(0.3f);
        ASSERT_EQ(Shop(), nullptr);
    }
}

// 150 coins pay for one apple offer and leave 0, so the second tap must add neither stock nor an
// event.
TEST_F(ShopTest, ASecondPurchaseWithTheCoinsSpentIsRefused) {
    GameStatus::s_CoinNum = 150;
    Play(2, 4);
    ShopLayer* shop = OpenShop();
    Tap(ButtonOf(shop->m_pBuyAppleMenu));
    Tap(ButtonOf(shop->m_pBuyAppleMenu));
    EXPECT_EQ(GameStatus::s_CoinNum, 0);
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 2);
    EXPECT_EQ(host.events.size(), 1u);
}

// One coin short of the price: the only effects allowed are a sound and a shaking coin label.
TEST_F(ShopTest, ARefusedPurchaseShakesTheCoinsAndChangesNothing) {
    GameStatus::s_CoinNum = 149;
    Play(2, 4);
    ShopLayer* shop = OpenShop();
    // Taken before the tap, because the shake moves the label.
    const engine::Vec2 rest = shop->m_pCoinLabel->getPosition();
    audio()->clearRequests();
    Tap(ButtonOf(shop->m_pBuyAppleMenu));
    EXPECT_EQ(SoundCount(Effect("sound_rebound.ogg")), 1);
    EXPECT_NE(shop->m_pCoinLabel->getActionByTag(ScreenUtils::TOO_FEW_COINS_SHAKE_TAG), nullptr);
    Frames(3);
    EXPECT_NE(shop->m_pCoinLabel->getPositionX(), rest.x);  // it visibly moves
    Seconds(1.f);
    EXPECT_EQ(shop->m_pCoinLabel->getActionByTag(ScreenUtils::TOO_FEW_COINS_SHAKE_TAG), nullptr);
    // The label must end exactly where it began; otherwise it would drift a little with every
    // refusal.
    EXPECT_EQ(shop->m_pCoinLabel->getPosition(), rest);
    EXPECT_EQ(GameStatus::s_CoinNum, 149);
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 0);
    EXPECT_TRUE(host.events.empty());
}

// The callback changes the counters, and the labels are read one frame later: 400 coins less 200
// show as ":200", and a stock of 1 becomes 3.
TEST_F(ShopTest, LabelsFollowTheCoinsAndStocksEveryFrame) {
    GameStatus::s_CoinNum = 400;
    GameStatus::s_PenetrateRagdollNum = 1;
    Play(2, 4);
    ShopLayer* shop = OpenShop();
    EXPECT_EQ(shop->m_pCoinLabel->getString(), ":400");
    EXPECT_EQ(shop->m_pSuperManNumLabel->getString(), "1");
    EXPECT_EQ(shop->m_pAppleNumLabel->getString(), "0");
    shop->BuySuperManButtonCallBack(nullptr);
    Frames(1);
    EXPECT_EQ(shop->m_pCoinLabel->getString(), ":200");
    EXPECT_EQ(shop->m_pSuperManNumLabel->getString(), "3");
}

// What closing must do for one screen below. Only a scene of 1 has a meaning of its own; any other
// number selects the play scene of the current chapter.
struct Closing {
    const char* name;
    int frontLayer;
    const char* adCall;
    int scene;  // 1 the world map, else the play scene of world 2
    bool musicRequested;
};

// The four cases run in one level, one after another, so each shop has to be gone before the next
// opens. Only closing over the HUD asks for the music; over the map and the two dialogs it stays
// paused.
TEST_F(ShopTest, ClosingRestoresWhatTheScreenBelowNeeds) {
    const Closing cases[] = {
        {"over the world map", GameConstants::FRONT_LAYER_BIG_SELECT, "setAdViewVisiblity 0 3", 1, false},
        {"over the HUD", GameConstants::FRONT_LAYER_GAME, "setAdViewVisiblity 8 3", 3, true},
        {"over the pause dialog", GameConstants::FRONT_LAYER_PAUSE, "setAdViewVisiblity 0 1", 3, false},
        {"over the win dialog", GameConstants::FRONT_LAYER_WIN, "setAdViewVisiblity 0 2", 3, false},
    };
    Play(2, 4);
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.name);
        ShopLayer* shop = OpenShop(c.frontLayer);
        EXPECT_TRUE(GameStatus::s_IsShowingShopDlg);
        EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), ResourceManager::SCENE_SHOP);
        SoundManager::Instance()->stopAllSound();  // as the HUD does when it opens the shop
        // Cleared after opening, since opening makes an ad call too and the list below must hold
        // just the one from closing.
        host.calls.clear();
        audio()->clearRequests();
        shop->BackButtonCallBack(nullptr);
        EXPECT_EQ(host.calls, std::vector<std::string>{c.adCall});
        // Chapters count from 1 and the array from 0, so chapter 2 uses entry 1.
        const int expected = c.scene == 1
                                 ? ResourceManager::SCENE_BIG_LEVEL_SELECTION
                                 : ResourceManager::m_playSceneType[GameLevelData::s_CurrentChapter - 1];
        EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), expected);
        EXPECT_EQ(SoundCount("resumeBackgroundMusic"), c.musicRequested ? 1 : 0);
        EXPECT_EQ(SoundCount(Effect("sound_new_level.ogg")), 1);
        EXPECT_TRUE(GameStatus::s_IsShowingShopDlg);  // until it has slid out
        Seconds(0.1f);
        EXPECT_LT(shop->getPositionX(), 0.f);
        // Together with the 0.1 above this makes 0.25 seconds, by which time the slide must be
        // over.
        Seconds(0.15f);
        EXPECT_EQ(Shop(), nullptr);
        EXPECT_FALSE(GameStatus::s_IsShowingShopDlg);
    }
}

// The second request arrives two frames into the slide. If it asked for the music again, the music
// would already be playing and so start from the top, which is why both the resume and the restart
// are counted.
TEST_F(ShopTest, ASecondCloseWhileSlidingOutRestoresNothingTwice) {
    Play(2, 4);
    ShopLayer* shop = OpenShop(GameConstants::FRONT_LAYER_GAME);
    SoundManager::Instance()->stopAllSound();
    audio()->clearRequests();
    shop->BackButtonCallBack(nullptr);
    Frames(2);
    shop->RemoveShopByEnterBg();
    Seconds(0.3f);
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_EQ(SoundCount("resumeBackgroundMusic"), 1);
    EXPECT_EQ(SoundCount("playBackgroundMusic Sounds/bg_music.ogg loop"), 0);  // not restarted
}

// The tap lands on the restart button of the HUD, which lies under the shop. The ragdoll count set
// by hand must survive it, and the game must keep updating.
TEST_F(ShopTest, NothingBelowTheShopTakesATouch) {
    GameUILayer* hud = Play(2, 4);
    GameStatus::s_CurrentLevelRagdollNum = 2;
    OpenShop();
    Tap(hud->m_pRestartItem);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 2);
    EXPECT_TRUE(GameStatus::s_ShouldUpdate);
}

TEST_F(ShopTest, OpeningHidesTheBanner) {
    Play(2, 4);
    OpenShop();
    EXPECT_EQ(host.Count("setAdViewVisiblity 8 3"), 1);
}

}  // namespace
