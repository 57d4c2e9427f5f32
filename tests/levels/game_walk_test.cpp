// The whole game as a player walks it: from 1-1, every shipped level is played from its saved
// solution, and "next" on the win dialog leads on. Within a world "next" starts the following
// level; after a world's last level it leads to the world map, where the next world is bought with
// the coins the wins earned and its first level opened from the level list. A level whose file is
// not shipped is never offered: "next" before it leads to the level list, which keeps it locked. A
// world whose first level is not shipped is coming soon, and the walk ends before it. After the
// game's last level, "next" goes to the world map. And each world 2 to 10 can be bought and entered.
//
// Shipped levels are the sources in assets/levels, so the walk grows with the game.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "BigLevelSelectionLayer.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "LevelSource.h"
#include "Replay.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "SmallLevelSelectionLayer.h"
#include "WinLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "engine/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

const int WORLDS = 10;  // the playable worlds; the one after them is "coming soon"
const int LEVELS = 15;
const std::string kLevelSources = std::string(TA2_SOURCE_DIR) + "/assets/levels/";
const std::string kAssets = std::string(TA2_BINARY_DIR) + "/assets";

std::string Name(int world, int level) {
    return std::to_string(world) + "-" + std::to_string(level);
}

// Shipped: the level has a source among the level sources (the build packs every one of them).
bool Shipped(int world, int level) {
    return fs::exists(kLevelSources + Name(world, level) + ".level");
}

// The unlock price of a world on the world map.
int WorldPrice(int world) {
    if (world <= 1) return 0;
    if (world <= 4) return 360 + 60 * world;  // 480, 540, 600
    if (world <= 7) return 630;
    if (world <= 10) return 645;
    return 660;
}

engine::Director* director() {
    return engine::Director::getInstance();
}

template <typename T>
T* RunningLayer() {
    engine::Scene* scene = director()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (T* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

GameLayer* PlayLayer() {
    engine::Scene* scene = director()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

WinLayer* Win() {
    engine::Scene* scene = director()->getRunningScene();
    auto* hud =
        scene ? dynamic_cast<GameUILayer*>(scene->getChildByTag(GameConstants::GAME_UI_LAYER_TAG)) : nullptr;
    return hud ? dynamic_cast<WinLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_WIN_LAYER_TAG))
               : nullptr;
}

// The world map, with its sheets loaded as the game does before it shows it.
void ShowWorldMap() {
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    director()->replaceScene(BigLevelSelectionLayer::CreatBigLevelSelectionScene());
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) director()->mainLoop();
}

// Runs frames until `done` holds, at most `limit`; whether it came to hold.
bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        director()->mainLoop();
    }
    return done();
}

engine::Vec2 CentreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
}

// A tap at a design point, through the Director's input queue as a finger would give it.
void TapAt(const engine::Vec2& point) {
    const engine::Vec2 pixel(point.x, 480.f - point.y);
    director()->queueTouches(static_cast<int>(engine::TouchPhase::Began), {1}, {pixel});
    director()->queueTouches(static_cast<int>(engine::TouchPhase::Ended), {1}, {pixel});
    Frames(1);
}

// A Director at 800 x 480 with the null renderer and silent audio, the built assets behind an
// overlay folder, and a fresh saved progress.
class LevelWalk : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ta2-walk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "writable");
        fs::create_directories(m_root / "overlay");
        director()->reset();
        director()->setRenderer(std::make_unique<engine::NullRenderer>());
        director()->setFrameSize(800, 480);
        director()->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
        director()->setFixedDeltaTime(1.f / 60.f);
        engine::FileUtils::getInstance()->setSearchPaths({(m_root / "overlay").string(), kAssets});
        engine::FileUtils::getInstance()->setWritablePath((m_root / "writable").string() + "/");
        engine::UserDefaults::resetInstance();
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        GameStatus::s_ReadDataFromZipFile = true;
        GameStatus::s_BigSelectSceneMenuPosX = 0.f;
        srand48(0x1234ABCD);
    }
    void TearDown() override {
        director()->reset();
        GameStatus::s_BigSelectSceneMenuPosX = 0.f;
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Plays the running level from its saved solution until the win dialog's buttons are up.
    void PlayFromSolution(int world, int level, const std::string& replayPath) {
        Replay::Script script;
        std::string error;
        ASSERT_TRUE(Replay::Load(replayPath, script, error)) << error;
        Replay::Player player(script);
        const int limit = 900 + static_cast<int>(player.LastFrame()) + 1200;
        bool passed = false;
        for (int i = 0; i < limit && !passed; ++i) {
            player.BeforeFrame();
            director()->mainLoop();
            passed = Replay::CurrentSummary().passed;
        }
        ASSERT_TRUE(passed) << Name(world, level) << " was not passed from its solution";
        EXPECT_EQ(Replay::CurrentSummary().stars, 3) << Name(world, level);
        ASSERT_TRUE(FramesUntil([] { return Win() != nullptr && GameStatus::s_WinShowFinished; }, 600))
            << "no win dialog after " << Name(world, level);
        Frames(30);  // the buttons pop in
    }

    // Taps "next" on the win dialog and lets the game go where it leads.
    void TapNext() {
        WinLayer* win = Win();
        ASSERT_NE(win, nullptr);
        TapAt(CentreOf(win->m_pNextItem));
        // Until the dialog has gone and the next screen is up, but not a frame into the next level's
        // play: its solution counts its frames from the first one the level runs.
        FramesUntil(
            [] {
                if (Win() != nullptr) return false;
                if (PlayLayer() == nullptr)
                    return RunningLayer<SmallLevelSelectionLayer>() != nullptr ||
                           RunningLayer<BigLevelSelectionLayer>() != nullptr;
                return !Replay::IsLevelRunning() || Replay::CurrentSummary().shots == 0;
            },
            120);
    }

    // Shows the world map scrolled so that `world`'s button is in the middle of the screen.
    BigLevelSelectionLayer* MapShowing(int world) {
        BigLevelSelectionLayer* map = RunningLayer<BigLevelSelectionLayer>();
        if (map == nullptr) return nullptr;
        engine::MenuItemSprite* button = map->GetWorldButton(world);
        if (button == nullptr) return nullptr;
        // The strip keeps its offset, as after a player's drag: rebuild the map with it.
        GameStatus::s_BigSelectSceneMenuPosX = 400.f - button->getPositionX();
        ShowWorldMap();
        Frames(2);
        return RunningLayer<BigLevelSelectionLayer>();
    }

    // On the world map: buys `world` when it is locked, topping the coins up as a purchase in the
    // shop would if the wins did not earn enough.
    void Buy(int world) {
        BigLevelSelectionLayer* map = MapShowing(world);
        ASSERT_NE(map, nullptr) << "no world map before world " << world;
        if (SaveManager::isBigLevelPassedUnlocked(world)) return;
        const int price = WorldPrice(world);
        if (GameStatus::s_CoinNum < price) {
            GameStatus::s_CoinNum = price;
            SaveManager::saveCoinsNum(price);
        }
        const int coins = GameStatus::s_CoinNum;
        TapAt(CentreOf(map->GetWorldButton(world)));
        ASSERT_TRUE(map->IsWarningShowing()) << "world " << world << " offers no unlock";
        engine::Node* dialog = map->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);
        ASSERT_NE(dialog, nullptr);
        TapAt(dialog->convertToWorldSpace(engine::Vec2(119, 65)));  // OK
        ASSERT_TRUE(SaveManager::isBigLevelPassedUnlocked(world)) << "world " << world << " not bought";
        EXPECT_EQ(GameStatus::s_CoinNum, coins - price) << "world " << world;
        EXPECT_EQ(SaveManager::getCoinsNum(), coins - price);
    }

    // Buys `world` if it is locked, opens it and starts its first level from the level list.
    void BuyAndEnter(int world) {
        Buy(world);
        if (HasFatalFailure()) return;
        BigLevelSelectionLayer* map = MapShowing(world);
        ASSERT_NE(map, nullptr);
        GameStatus::s_IsLoadingScene = false;
        TapAt(CentreOf(map->GetWorldButton(world)));
        ASSERT_TRUE(FramesUntil([] { return RunningLayer<SmallLevelSelectionLayer>() != nullptr; }, 120))
            << "world " << world << " did not open its level list";
        ASSERT_EQ(GameLevelData::s_CurrentChapter, world);
        SmallLevelSelectionLayer* list = RunningLayer<SmallLevelSelectionLayer>();
        ASSERT_TRUE(SmallLevelSelectionLayer::IsLevelOpen(1));
        TapAt(CentreOf(list->GetLevelButton(1)));
        ASSERT_TRUE(FramesUntil([] { return PlayLayer() != nullptr; }, 120))
            << "level " << Name(world, 1) << " did not open from the level list";
    }

    // On the level list "next" led to: a level that is not shipped is locked there and a tap on it
    // starts nothing. Then back to the world map, as the player would go.
    void ExpectLockedInList(int world, int level) {
        ASSERT_TRUE(FramesUntil([] { return RunningLayer<SmallLevelSelectionLayer>() != nullptr; }, 120))
            << "\"next\" before " << Name(world, level)
            << ", which is not shipped, did not lead to the level list";
        ASSERT_EQ(GameLevelData::s_CurrentChapter, world);
        SmallLevelSelectionLayer* list = RunningLayer<SmallLevelSelectionLayer>();
        EXPECT_FALSE(SmallLevelSelectionLayer::IsLevelOpen(level)) << Name(world, level) << " is offered";
        GameStatus::s_IsLoadingScene = false;
        TapAt(CentreOf(list->GetLevelButton(level)));
        Frames(60);
        EXPECT_EQ(PlayLayer(), nullptr) << Name(world, level) << " started from the level list";
        // The list's back button leads to the world map.
        ASSERT_FALSE(list->GetTopMenu()->getChildren().empty());
        TapAt(CentreOf(list->GetTopMenu()->getChildren().front()));
        ASSERT_TRUE(FramesUntil([] { return RunningLayer<BigLevelSelectionLayer>() != nullptr; }, 120))
            << "the level list of world " << world << " did not lead back to the world map";
    }

    fs::path m_root;
};

TEST_F(LevelWalk, FollowingNextFromTheFirstLevelPlaysEveryShippedLevel) {
    std::set<std::string> shipped;
    for (int w = 1; w <= WORLDS; ++w)
        for (int l = 1; l <= LEVELS; ++l)
            if (Shipped(w, l)) shipped.insert(Name(w, l));
    ASSERT_TRUE(Shipped(1, 1));

    // A fresh installation straight into 1-1 (its one-time gift still due at 1-5).
    ASSERT_TRUE(Replay::StartLevel(1, 1));
    ASSERT_TRUE(FramesUntil([] { return PlayLayer() != nullptr; }, 120));

    std::set<std::string> played;
    int world = 1, level = 1;
    int walkable = WORLDS + 1;  // the first world the walk cannot enter
    while (true) {
        SCOPED_TRACE(Name(world, level));
        ASSERT_NE(PlayLayer(), nullptr);
        ASSERT_EQ(GameLevelData::s_CurrentChapter, world);
        ASSERT_EQ(GameLevelData::s_CurrentLevel, level);
        PlayFromSolution(world, level, kLevelSources + Name(world, level) + ".replay");
        if (HasFatalFailure()) return;
        played.insert(Name(world, level));
        EXPECT_TRUE(SaveManager::isLevelPassed(world, level));

        TapNext();
        if (HasFatalFailure()) return;
        const bool lastOfWorld = level == LEVELS;
        const int nextLevel = lastOfWorld ? 1 : level + 1;
        if (!lastOfWorld && Shipped(world, nextLevel)) {
            // Within a world "next" starts the following level.
            level = nextLevel;
            continue;
        }
        EXPECT_EQ(PlayLayer(), nullptr) << "\"next\" after " << Name(world, level) << " started a level";
        if (!lastOfWorld) {
            // Before a level that is not shipped, "next" leads to the level list.
            ExpectLockedInList(world, nextLevel);
            if (HasFatalFailure()) return;
        } else {
            // After a world's last level, with the next world still locked, to the world map.
            ASSERT_TRUE(FramesUntil([] { return RunningLayer<BigLevelSelectionLayer>() != nullptr; }, 120))
                << "\"next\" after " << Name(world, level) << " did not lead to the world map";
        }
        // On to the next world, which is bought first: a whole world won with three stars
        // everywhere pays for the next one. A world whose first level is not shipped yet is coming
        // soon: nothing can be bought from there on, and the walk ends.
        const int nextWorld = world + 1;
        if (nextWorld > WORLDS) break;
        if (!Shipped(nextWorld, 1)) {
            std::cout << "[ SKIPPED  ] worlds " << nextWorld << " to " << WORLDS << ": world " << nextWorld
                      << " is coming soon, its first level is not shipped yet\n";
            walkable = nextWorld;
            break;
        }
        if (lastOfWorld) {
            EXPECT_GE(GameStatus::s_CoinNum, WorldPrice(nextWorld))
                << "world " << world << " does not pay for the next";
        }
        BuyAndEnter(nextWorld);
        if (HasFatalFailure()) return;
        world = nextWorld;
        level = 1;
    }
    std::set<std::string> reachable;
    for (const std::string& name : shipped)
        if (std::stoi(name) < walkable) reachable.insert(name);
    EXPECT_EQ(played, reachable) << "the walk did not reach every shipped level before a coming world";
}

// A level source of world 10's last level, for a game whose last level is not shipped yet: the
// apple right in front of the cannon.
const char* const kLastLevelSource = R"(LevelConfig 3StarRagdolls=1 LevelScale=0.67
Overview OverviewBackground x=400 y=240 width=1194 height=716
Floor_1 x=400 y=-90 width=1600 height=56 ItemBodyType=static ItemResource=GameItems/Common/IronBar.png
CannonDock_1 CannonDock x=0 y=-34 width=68 height=56 ItemBodyType=static
  ItemResource=GameItems/Common/CannonDock.png LayerX=400 LayerY=240
Apple_1 Apple x=260 y=-22 width=80 height=80 ItemBodyType=static
)";

TEST_F(LevelWalk, NextAfterTheGamesLastLevelGoesToTheWorldMap) {
    std::string replay = kLevelSources + "10-15.replay";
    if (!Shipped(10, 15)) {
        std::vector<levelpacker::Item> items;
        std::string error;
        ASSERT_TRUE(levelpacker::ParseLevelSource(kLastLevelSource, items, error)) << error;
        std::string data;
        ASSERT_TRUE(levelpacker::Compress(levelpacker::WriteLevelXml(items), data));
        fs::create_directories(m_root / "overlay" / "GameData" / "10");
        std::ofstream(m_root / "overlay" / "GameData" / "10" / "10-15.data", std::ios::binary) << data;
        replay = (m_root / "last.replay").string();
        std::ofstream(replay) << "replay 1\ntap 10 420 90\n";
    }
    // Every world is open, as it is for a player who got this far.
    ASSERT_TRUE(Replay::StartLevel(10, 15));
    for (int w = 2; w <= WORLDS; ++w) SaveManager::setBigLevelPassedUnlocked(w, true);
    ASSERT_TRUE(FramesUntil([] { return PlayLayer() != nullptr; }, 120));
    PlayFromSolution(10, 15, replay);
    if (HasFatalFailure()) return;
    TapNext();
    EXPECT_NE(RunningLayer<BigLevelSelectionLayer>(), nullptr)
        << "\"next\" after 10-15 did not end on the map";
    EXPECT_EQ(PlayLayer(), nullptr);
    EXPECT_EQ(GameLevelData::s_CurrentChapter, 10);
}

TEST_F(LevelWalk, EachWorldIsBoughtInTurnAndOpensItsFirstLevel) {
    ASSERT_TRUE(Replay::StartLevel(1, 1));
    ASSERT_TRUE(FramesUntil([] { return PlayLayer() != nullptr; }, 120));
    // Enough coins for every world; each purchase takes exactly its price.
    int coins = 0;
    for (int w = 2; w <= WORLDS; ++w) coins += WorldPrice(w);
    GameStatus::s_CoinNum = coins;
    SaveManager::saveCoinsNum(coins);

    int comingSoon = 0;  // the first world whose first level is not shipped
    for (int w = 2; w <= WORLDS; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        if (comingSoon == 0 && !Shipped(w, 1)) comingSoon = w;
        if (comingSoon != 0) {
            // Coming soon, or after a world that is: not for sale yet.
            std::cout << "[ SKIPPED  ] world " << w << ": "
                      << (comingSoon == w
                              ? "its first level is not shipped yet"
                              : "world " + std::to_string(comingSoon) + " before it is coming soon")
                      << "\n";
            continue;
        }
        ShowWorldMap();
        Frames(2);
        BuyAndEnter(w);
        if (HasFatalFailure()) return;
        coins -= WorldPrice(w);
        EXPECT_EQ(GameStatus::s_CoinNum, coins);
        EXPECT_EQ(GameLevelData::s_CurrentChapter, w);
        EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
        EXPECT_FALSE(GameLayer::s_GameItems.empty()) << Name(w, 1) << " was built empty";
    }
    // Every world bought took exactly its price.
    int left = 0;
    for (int w = comingSoon ? comingSoon : WORLDS + 1; w <= WORLDS; ++w) left += WorldPrice(w);
    EXPECT_EQ(GameStatus::s_CoinNum, left);
}

}  // namespace
