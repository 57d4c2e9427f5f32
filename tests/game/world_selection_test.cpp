// The world map: what a fresh installation shows, the two unlock dialogs, buying a world, taps
// against drags, the spring-back at both ends, the kept strip offset, the idle shake and the back key.
#include <algorithm>
#include <fstream>
#include <filesystem>

#include "BigLevelSelectionLayer.h"
#include "CoverLayer.h"
#include "GameConstants.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "ShopLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "engine/UserDefaults.h"
#include "menu_screens_support.h"

namespace {

using menus_test::MenuScreensTest;

// Fixture for the map tests. Its world files exist in a temporary directory for the length of one
// test, so the strip comes out the same whatever the build contains.
class WorldSelectionTest : public MenuScreensTest {
protected:
    // Worlds whose first level is not shipped are coming soon: here worlds 1 to 10 ship, whatever
    // the build holds yet.
    void SetUp() override {
        MenuScreensTest::SetUp();
        // mkdtemp() writes the final name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/ta2-worlds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_shipped = pattern;
        for (int world = 1; world <= 10; ++world) {
            const std::string w = std::to_string(world);
            std::filesystem::create_directories(m_shipped / "GameData" / w);
            // The temporary stream creates an empty file and closes it at once. It is enough that
            // the file exists, since the map only has to find it.
            std::ofstream(m_shipped / "GameData" / w / (w + "-1.data"));
        }
        engine::FileUtils::getInstance()->addSearchPath(m_shipped.string());
    }
    void TearDown() override {
        MenuScreensTest::TearDown();
        std::filesystem::remove_all(m_shipped);
    }
    std::filesystem::path m_shipped;
    // Builds a new map on each call, so saves and GameStatus values have to be set before it. The
    // director is reset first, so a map pointer from an earlier call should not be used
    // afterwards.
    BigLevelSelectionLayer* showMap() {
        director()->reset();
        show(BigLevelSelectionLayer::CreatBigLevelSelectionScene());
        return runningLayer<BigLevelSelectionLayer>();
    }
    // Null while no dialog is open. The tests use that null to show that a dialog has closed.
    static engine::Node* dialog(BigLevelSelectionLayer* map) {
        return map->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);
    }
    // A point given in the dialog's own 444 x 242 frame.
    static engine::Vec2 inDialog(BigLevelSelectionLayer* map, float x, float y) {
        // Needs an open dialog. Going through the dialog's own transform keeps the button points
        // valid wherever the dialog stands on the screen.
        return dialog(map)->convertToWorldSpace(engine::Vec2(x, y));
    }
    static std::string labelText(engine::Node* node) {
        std::vector<engine::LabelAtlas*> labels = findLabels(node);
        return labels.empty() ? "<none>" : labels.front()->getString();
    }
    // True when the running scene is the fade towards a level list.
    static bool openedLevelList() {
        // During a fade the running scene is the transition, and the level list is the first child
        // of the scene coming in. Once the fade has ended this returns false, so it has to be
        // asked soon after the tap.
        auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
        return fade != nullptr && fade->getInScene() != nullptr &&
               !fade->getInScene()->getChildren().empty() &&
               dynamic_cast<SmallLevelSelectionLayer*>(fade->getInScene()->getChildren().front()) != nullptr;
    }
};

TEST_F(WorldSelectionTest, FreshInstallationShowsWorldOneOpenAndThePrices) {
    BigLevelSelectionLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(host.calls.front(), "setAdViewVisiblity 0 3");
    // Ten shipped worlds and one coming-soon place after them.
    EXPECT_EQ(map->GetWorldCount(), 11);
    // The world that can be bought next. World 1 is open from the start, so this begins at 2.
    EXPECT_EQ(GameStatus::s_PlayerUnlockedGigLevelIndex, 2);
    EXPECT_EQ(GameStatus::s_CurrentScene, GameConstants::BIG_LEVEL_SELECTION_SCENE);
    EXPECT_EQ(map->GetCoinLabel()->getString(), ":0");

    engine::MenuItemSprite* world1 = map->GetWorldButton(1);
    ASSERT_NE(world1, nullptr);
    EXPECT_TRUE(shows(world1->getNormalImage(), "select1.png"));
    EXPECT_EQ(findShowing(world1->getNormalImage(), "1.png").size(), 1u);
    EXPECT_EQ(findShowing(world1->getSelectedImage(), "selected.png").size(), 1u);
    EXPECT_EQ(world1->getPosition(), engine::Vec2(133, 190));
    EXPECT_FLOAT_EQ(world1->getRotation(), 7.f);
    EXPECT_TRUE(shows(map->GetWorldExtra(1)->getNormalImage(), "yellowStar.png"));
    // No stars yet out of 45: fifteen levels with three stars each.
    EXPECT_EQ(labelText(map->GetWorldExtra(1)), "0;45");

    // Indexed by world number. Places 0 and 1 are fillers, because there is no world 0 and world 1
    // is not sold.
    const int prices[] = {0, 0, 480, 540, 600, 630, 630, 630, 645, 645, 645};
    for (int world = 2; world <= 10; ++world) {
        SCOPED_TRACE(world);
        engine::MenuItemSprite* button = map->GetWorldButton(world);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(shows(button->getNormalImage(), "selectUnlock.png"));
        EXPECT_EQ(findShowing(button->getNormalImage(), "unlock.png").size(), 1u);
        ASSERT_NE(map->GetWorldExtra(world), nullptr);
        EXPECT_TRUE(shows(map->GetWorldExtra(world)->getNormalImage(), "need.png"));
        EXPECT_EQ(labelText(map->GetWorldExtra(world)), ":" + std::to_string(prices[world]));
        EXPECT_EQ(map->GetWorldCost(world), prices[world]);
    }
    engine::MenuItemSprite* soon = map->GetWorldButton(11);
    ASSERT_NE(soon, nullptr);
    EXPECT_EQ(findShowing(soon->getNormalImage(), "soon.png").size(), 1u);
    EXPECT_EQ(map->GetWorldExtra(11), nullptr) << "coming soon has no price";
    // The cost table does hold a price for this place; the map just does not show it.
    EXPECT_EQ(map->GetWorldCost(11), 660);

    // Scrolled to its end the coming-soon world is on screen, and a tap on it does nothing.
    GameStatus::s_BigSelectSceneMenuPosX = -1928.f;
    map = showMap();
    ASSERT_NE(map, nullptr);
    const engine::Vec2 soonCentre = centreOf(map->GetWorldButton(11));
    // The visible width is 800 points. Without this check a tap off the screen would also do
    // nothing, and the test would pass for the wrong reason.
    ASSERT_LT(soonCentre.x, 800.f);
    tap(soonCentre);
    // The selection shows that the tap did reach the button, so the missing dialog is the button's
    // own answer.
    EXPECT_EQ(map->GetSelectedWorld(), 11);
    EXPECT_FALSE(map->IsWarningShowing());
    EXPECT_EQ(runningLayer<BigLevelSelectionLayer>(), map);
}

TEST_F(WorldSelectionTest, ALaterLockedWorldAsksForThePreviousOneFirst) {
    BigLevelSelectionLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    // Empties the request list so that the sound found below belongs to this tap.
    audio()->clearRequests();
    // World 2 is still locked, so world 3 cannot be bought yet and the dialog is the warning
    // without a price.
    tap(centreOf(map->GetWorldButton(3)));
    ASSERT_TRUE(map->IsWarningShowing());
    ASSERT_NE(dialog(map), nullptr);
    EXPECT_EQ(findShowing(dialog(map), "unlockWarning.png").size(), 1u);
    EXPECT_EQ(findShowing(dialog(map), "face.png").size(), 1u);
    EXPECT_TRUE(findShowing(dialog(map), "costWarning.png").empty()) << "no price is offered";
    EXPECT_TRUE(playedEffect("Sounds/sound_new_level.ogg"));

    // While the dialog shows, the map behind it takes no taps.
    tap(centreOf(map->GetWorldButton(1)));
    EXPECT_EQ(runningLayer<BigLevelSelectionLayer>(), map);
    EXPECT_TRUE(map->IsWarningShowing());

    // The middle of the 444-point frame (444 / 2 = 222), where this dialog has its single button.
    tap(inDialog(map, 222, 62));
    EXPECT_FALSE(map->IsWarningShowing());
    EXPECT_EQ(dialog(map), nullptr);
    // Closing the warning must not unlock anything.
    EXPECT_FALSE(SaveManager::isBigLevelPassedUnlocked(3));
}

TEST_F(WorldSelectionTest, BuyingTheNextWorld) {
    struct Case {
        const char* name;
        int coins;
        bool pressOk;
        bool bought;
        // World 2 costs 480, so 600 coins leave 120. Too few coins or a cancel must leave the
        // balance as it was.
        int coinsAfter;
    } cases[] = {
        {"enough coins", 600, true, true, 120},
        {"too few coins", 100, true, false, 100},
        {"cancelled", 600, false, false, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case buys world 2 and the save keeps that, so each case locks it again.
        engine::UserDefaults::getInstance()->setBoolForKey(SaveManager::BigLevelUnlockedKey(2), false);
        // The balance is held in memory and in the save. Both are set, and both are compared after
        // the dialog closes.
        GameStatus::s_CoinNum = c.coins;
        SaveManager::saveCoinsNum(c.coins);
        host.events.clear();

        BigLevelSelectionLayer* map = showMap();
        ASSERT_NE(map, nullptr);
        tap(centreOf(map->GetWorldButton(2)));
        ASSERT_TRUE(map->IsWarningShowing());
        EXPECT_EQ(findShowing(dialog(map), "costWarning.png").size(), 1u);
        EXPECT_EQ(labelText(dialog(map)), ":480");
        audio()->clearRequests();
        // The two buttons sit 103 points either side of the middle: OK at 222 - 103 = 119, cancel
        // at 222 + 103 = 325.
        tap(c.pressOk ? inDialog(map, 119, 65) : inDialog(map, 325, 65));

        // The dialog closes in all three cases, including the refusal.
        EXPECT_FALSE(map->IsWarningShowing());
        EXPECT_EQ(dialog(map), nullptr);
        EXPECT_EQ(GameStatus::s_CoinNum, c.coinsAfter);
        EXPECT_EQ(SaveManager::getCoinsNum(), c.coinsAfter);
        EXPECT_EQ(SaveManager::isBigLevelPassedUnlocked(2), c.bought);
        if (c.bought) {
            // A purchase is reported to the host once, with the world and the balance left after
            // paying. The other branch checks that a refusal or a cancel reports nothing.
            ASSERT_EQ(host.events.size(), 1u);
            EXPECT_EQ(host.events[0],
                      (std::vector<std::string>{"unlockworld", "unlockworld",
                                                "biglevel:2,coins on hand after unlocking:120", "1"}));
            // The same map object shows the world as open at once: its button picture changes and
            // the price gives way to the star count, without rebuilding the scene.
            EXPECT_TRUE(shows(map->GetWorldButton(2)->getNormalImage(), "select2.png"));
            EXPECT_EQ(findShowing(map->GetWorldButton(2)->getNormalImage(), "2.png").size(), 1u);
            EXPECT_TRUE(shows(map->GetWorldExtra(2)->getNormalImage(), "yellowStar.png"));
            EXPECT_EQ(labelText(map->GetWorldExtra(2)), "0;45");
            // The next world for sale moves on from 2 to 3.
            EXPECT_EQ(GameStatus::s_PlayerUnlockedGigLevelIndex, 3);
            // The coin label catches up with the balance in the frame update, so it needs one
            // frame.
            frames(1);
            EXPECT_EQ(map->GetCoinLabel()->getString(), ":120");
            // The bought world opens at the next tap.
            tap(centreOf(map->GetWorldButton(2)));
            EXPECT_TRUE(openedLevelList());
            EXPECT_EQ(GameLevelData::s_CurrentChapter, 2);
        } else {
            EXPECT_TRUE(host.events.empty());
            EXPECT_TRUE(shows(map->GetWorldExtra(2)->getNormalImage(), "need.png"));
        }
        // Only a refusal for want of coins shakes the coins on hand, with the rebound sound.
        const bool refused = c.pressOk && !c.bought;
        // Compared with the flag and not just expected: a purchase and a cancel must both leave
        // the label still.
        EXPECT_EQ(map->GetCoinLabel()->getActionByTag(ScreenUtils::TOO_FEW_COINS_SHAKE_TAG) != nullptr, refused);
        const std::vector<std::string>& sounds = audio()->requests();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "playEffect Sounds/sound_rebound.ogg"), refused ? 1 : 0);
    }
}

TEST_F(WorldSelectionTest, AWorldWhoseLevelsAreNotShippedIsComingSoonAndNotForSale) {
    // Two more places on the strip than worlds shipped: world 11 has no level file, 12 is the last.
    GameStatus::s_TheComingSoonBigLevel = 13;
    // With every shipped world open, world 11 would be the next one for sale. The refusal below
    // can then only come from its missing level file and not from a locked world before it.
    for (int world = 2; world <= 10; ++world)
        engine::UserDefaults::getInstance()->setBoolForKey(SaveManager::BigLevelUnlockedKey(world), true);
    // Far above any price on the strip, so a lack of coins cannot explain the refusal either.
    GameStatus::s_CoinNum = 5000;
    SaveManager::saveCoinsNum(5000);
    BigLevelSelectionLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    for (int world : {11, 12}) {
        SCOPED_TRACE(world);
        engine::MenuItemSprite* button = map->GetWorldButton(world);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(findShowing(button->getNormalImage(), "soon.png").size(), 1u);
        EXPECT_EQ(map->GetWorldExtra(world), nullptr) << "no price for a world that is not shipped";
        EXPECT_TRUE(map->IsWorldComingSoon(world));
        EXPECT_FALSE(map->IsWorldOpen(world));
    }
    // World 10 is the last one with a level file, so this pair checks the border between shipped
    // and coming soon.
    EXPECT_FALSE(map->IsWorldComingSoon(10));
    EXPECT_TRUE(map->IsWorldOpen(10));

    // A tap on it offers nothing to buy, even with coins enough for any world.
    for (int i = 0; i < 20 && centreOf(map->GetWorldButton(11)).x > 700.f; ++i)
        drag({engine::Vec2(700, 200), engine::Vec2(300, 200)});
    // Measured again after the scrolling. The loop above stops after 20 drags, so a strip that
    // does not move far enough fails the check below instead of looping for ever.
    const engine::Vec2 at = centreOf(map->GetWorldButton(11));
    ASSERT_LT(at.x, 800.f);
    tap(at);
    EXPECT_FALSE(map->IsWarningShowing());
    EXPECT_EQ(dialog(map), nullptr);
    // Neither a dialog nor a level list: the tap leaves both the balance and the unlock state
    // alone.
    EXPECT_FALSE(openedLevelList());
    EXPECT_EQ(GameStatus::s_CoinNum, 5000);
    EXPECT_FALSE(SaveManager::isBigLevelPassedUnlocked(11));
}

TEST_F(WorldSelectionTest, ADragScrollsAndATapOpens) {
    // The border between a tap and a drag lies somewhere between 8 and 18 points. In the last case
    // no single step exceeds 6 points, so the distance has to be measured from where the finger
    // went down, not from the previous move.
    struct Case {
        const char* name;
        std::vector<float> xs;  // horizontal offsets of the finger from the button's centre
        bool opens;
        float stripX;
    } cases[] = {
        {"tap", {0}, true, 0},
        {"wobble of 8 points", {0, -8}, true, -8},
        {"drag of 30 points", {0, -30}, false, -30},
        {"drag of 18 points in small steps", {0, -6, -12, -18}, false, -18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset outlives the map, so the scroll of one case would shift the next.
        GameStatus::s_BigSelectSceneMenuPosX = 0.f;
        // Opening a world sets this mark and the level list clears it later. The cases do not wait
        // for that, and a mark left standing would block the next tap.
        GameStatus::s_IsLoadingScene = false;
        // A value no case produces: opening world 1 changes it to 1, and a drag has to leave it at
        // 5.
        GameLevelData::s_CurrentChapter = 5;
        BigLevelSelectionLayer* map = showMap();
        ASSERT_NE(map, nullptr);
        const engine::Vec2 start = centreOf(map->GetWorldButton(1));
        std::vector<engine::Vec2> path;
        for (float dx : c.xs) path.push_back(start + engine::Vec2(dx, 0));
        drag(path);
        EXPECT_EQ(openedLevelList(), c.opens);
        EXPECT_EQ(GameLevelData::s_CurrentChapter, c.opens ? 1 : 5);
        // The strip follows the finger even when the movement still counts as a tap, so the
        // 8-point wobble opens the world and also leaves the strip at -8.
        EXPECT_FLOAT_EQ(map->GetWorldMenu()->getPositionX(), c.stripX);
        EXPECT_FLOAT_EQ(GameStatus::s_BigSelectSceneMenuPosX, c.stripX);
        EXPECT_FALSE(map->IsDragging());
    }
}

TEST_F(WorldSelectionTest, TheStripSpringsBackAtBothEndsAndKeepsItsOffset) {
    struct Case {
        const char* name;
        float startX;
        float dx;
        float restX;
    } cases[] = {
        {"past the left end", -1900, -100, -1928},
        {"past the right end", 0, 100, 0},
        {"inside", -500, -100, -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatus::s_BigSelectSceneMenuPosX = c.startX;
        BigLevelSelectionLayer* map = showMap();
        ASSERT_NE(map, nullptr);
        EXPECT_NEAR(map->GetScrollLimit(), 1928.f, 1e-3f);  // 11 worlds, 800 points wide
        EXPECT_FLOAT_EQ(map->GetWorldMenu()->getPositionX(), c.startX);
        // Starting away from the buttons makes this purely a scroll, with no world that could be
        // opened on release.
        const engine::Vec2 empty(400, 420);  // above the strip's buttons, below the top bar
        drag({empty, empty + engine::Vec2(c.dx, 0)});
        // Read before the spring-back has played: the stored offset is already the resting one, so
        // leaving the map midway does not keep a position past the end.
        EXPECT_FLOAT_EQ(GameStatus::s_BigSelectSceneMenuPosX, c.restX);
        frames(32);  // the spring-back takes 0.5 s
        EXPECT_NEAR(map->GetWorldMenu()->getPositionX(), c.restX, 1e-3f);

        // The next visit opens where this one was left.
        map = showMap();
        ASSERT_NE(map, nullptr);
        // The new map starts from the stored offset, already at rest and with no animation to wait
        // for.
        EXPECT_NEAR(map->GetWorldMenu()->getPositionX(), c.restX, 1e-3f);
    }
}

TEST_F(WorldSelectionTest, ASecondTapOnAnOpenWorldIsIgnored) {
    BigLevelSelectionLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    const engine::Vec2 world1 = centreOf(map->GetWorldButton(1));
    // Building the map makes host calls too; they are dropped so that the count below covers the
    // two taps alone.
    host.calls.clear();
    // Both taps arrive before the next frame.
    queue(engine::TouchPhase::Began, world1);
    queue(engine::TouchPhase::Ended, world1);
    queue(engine::TouchPhase::Began, world1);
    queue(engine::TouchPhase::Ended, world1);
    // One frame delivers all four touch events, so the second tap arrives when the first has just
    // started the change of scene.
    frames(1);
    EXPECT_TRUE(openedLevelList());
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "setAdViewVisiblity 0 2"), 1)
        << "one level list was built";
    // Lets the fade finish. After it the level list is the running scene itself and no longer the
    // incoming half of a transition.
    settle();
    EXPECT_NE(runningLayer<SmallLevelSelectionLayer>(), nullptr);
    EXPECT_FALSE(GameStatus::s_IsLoadingScene) << "the level list clears the loading mark";
}

TEST_F(WorldSelectionTest, AnOpenWorldWigglesWhenIdle) {
    BigLevelSelectionLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    // The world to shake is picked among the unlocked ones. Narrowing the range to one makes the
    // pick certain.
    GameStatus::s_PlayerUnlockedGigLevelIndex = 1;  // only world 1 can be picked
    map->GaveAnActionToBigButton();
    engine::MenuItemSprite* world1 = map->GetWorldButton(1);
    EXPECT_EQ(world1->numberOfRunningActions(), 1u);
    // The shine star on the button gets an action of its own along with the button.
    EXPECT_EQ(
        world1->getChildByTag(GameConstants::BIG_LEVEL_SELECTION_SHINE_STAR_TAG)->numberOfRunningActions(),
        1u);
    // 4 x 0.07 s = 0.28 s, well inside 40 frames, so the action has ended and the rotation is the
    // final one.
    frames(40);  // four turns of 0.07 s: back where it was
    // The button rests at a tilt of 7 degrees, so the shake has to return there and not to 0.
    EXPECT_NEAR(world1->getRotation(), 7.f, 1e-3f);
    EXPECT_EQ(world1->numberOfRunningActions(), 0u);
}

TEST_F(WorldSelectionTest, TheShopSlidesInAndTheBackKeyClosesItFirst) {
    BigLevelSelectionLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    tap(centreOf(map->GetTopMenu()->getChildren().back()));  // the shop button
    // The shop is laid over the map as its child; the map stays the running layer below it.
    engine::Node* shop = map->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG);
    ASSERT_NE(dynamic_cast<ShopLayer*>(shop), nullptr);
    EXPECT_TRUE(GameStatus::s_IsShowingShopDlg);
    EXPECT_EQ(GameStatus::s_ShopFrontLayer, GameConstants::FRONT_LAYER_BIG_SELECT);
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), ResourceManager::SCENE_SHOP);
    // 14 frames at 60 per second are about 0.23 s, just past the slide.
    frames(14);
    EXPECT_EQ(shop->getPosition(), engine::Vec2(0, 0)) << "slid in from the right in 0.2 s";

    // The first back press closes the shop, the map stays.
    director()->queueBackKey();
    // Half a second, enough for the key to be handled and for the shop to slide out and be
    // removed.
    frames(30);
    EXPECT_EQ(runningLayer<BigLevelSelectionLayer>(), map);
    EXPECT_EQ(map->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG), nullptr);
    EXPECT_FALSE(GameStatus::s_IsShowingShopDlg);
    // Opening the shop changed the recorded scene, so closing it has to set it back to the map, or
    // the next back press would be judged by the wrong screen.
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), ResourceManager::SCENE_BIG_LEVEL_SELECTION);

    // The next one goes back to the cover.
    director()->queueBackKey();
    // No shop is open now, so a single frame is enough for the key to replace the map with the
    // cover.
    frames(1);
    EXPECT_NE(runningLayer<CoverLayer>(), nullptr);
}

}  // namespace

namespace {

using menus_test::MenuScreensTest;

// Gives the two-finger test a suite of its own on the plain menu fixture. It adds no state.
class WorldSelectionTwoFingers : public MenuScreensTest {};

TEST_F(WorldSelectionTwoFingers, AnotherFingerInTheFrameOfTheBackTapReachesNothing) {
    director()->reset();
    show(BigLevelSelectionLayer::CreatBigLevelSelectionScene());
    // Holds a reference, because the back tap takes the map off the director and the checks below
    // still read it.
    engine::RefPtr<BigLevelSelectionLayer> map(runningLayer<BigLevelSelectionLayer>());
    ASSERT_NE(map.get(), nullptr);
    // Back is the first entry of the top menu and the shop the last. Both points are taken before
    // any touch, while the map is still in place.
    const engine::Vec2 back = centreOf(map->GetTopMenu()->getChildren().front());
    const engine::Vec2 locked = centreOf(map->GetWorldButton(3));
    // In one frame: a tap on back (the map leaves for the cover), then another finger's tap on a
    // locked world.
    queue(engine::TouchPhase::Began, back, 1);
    // The last argument tells the fingers apart, so these four events are two complete taps and
    // not one finger that moved.
    queue(engine::TouchPhase::Ended, back, 1);
    queue(engine::TouchPhase::Began, locked, 2);
    queue(engine::TouchPhase::Ended, locked, 2);
    frames(1);
    // A map that is already leaving must not open a dialog, even for a touch that was queued
    // before it left.
    EXPECT_FALSE(map->IsWarningShowing());
    EXPECT_EQ(map->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG), nullptr);
    settle();
    // After the change has settled the map is no longer the running layer: the back tap did its
    // work in spite of the second finger.
    EXPECT_EQ(runningLayer<BigLevelSelectionLayer>(), nullptr);
}

}  // namespace
