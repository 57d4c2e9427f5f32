/*
 * Gives each HUD-style test its own world to play in and puts the changed process-wide values back
 * when it ends. SetUp redirects files, saved values, log, audio and host bridge, records the
 * statics it is about to change and then sets them to known values; TearDown undoes this. In
 * between, a test calls Play, which writes levels as needed, starts the scene and hands back the
 * HUD. Taps and the back key are only queued, so a frame has to run before they act. Checks then
 * read the statics, the host's events, the audio requests and the captured log.
 */
#pragma once
// Shared set-up of the HUD, win, pause, skip and shop tests: a real Director at 800 x 480 with the
// null renderer and the recording audio backend, a temporary writable directory (fresh saved
// progress), the built assets on the search path, small levels written into a temporary asset
// folder, and a recording host on the other side of the host bridge. Taps go through the
// Director's input queue, so they meet the real touch dispatch and menus.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Apple.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "JniUtils.h"
#include "PropMap.h"
#include "SaveManager.h"
#include "SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/UserDefaults.h"
#include "game_test_support.h"

namespace hud_test {

namespace fs = std::filesystem;
using game_test::ItemXml;
using game_test::RecordingHost;

// Whether the apple can tell that it left the view (the check the HUD reacts to).
template <typename A, typename = void>
struct AppleKnowsOutOfView : std::false_type {};
// Chosen only when A::IsOutOfView() compiles as a static call; for another class the substitution
// fails quietly and the primary template answers false. A test can so skip itself at run time
// instead of breaking the build.
template <typename A>
struct AppleKnowsOutOfView<A, std::void_t<decltype(A::IsOutOfView())>> : std::true_type {};

// A small level: three stars up to two shots, an 800 x 480 playable area, a box and the apple at
// rest inside it.
inline std::vector<PropMap> SmallLevel() {
    // Both bodies are static, so the apple stays where the level puts it until a test moves it.
    // Play also uses this level for the one that follows the played level.
    return {
        {{"ItemName", "LevelConfig"}, {"3StarRagdolls", "2"}},
        {{"ItemType", "OverviewBackground"},
         {"ItemName", "Overview_1"},
         {"x", "400"},
         {"y", "240"},
         {"width", "800"},
         {"height", "480"}},
        {{"ItemName", "Box_1"},
         {"x", "300"},
         {"y", "100"},
         {"width", "40"},
         {"height", "40"},
         {"ItemBodyType", "static"}},
        {{"ItemType", "Apple"},
         {"ItemName", "Apple_1"},
         {"x", "600"},
         {"y", "240"},
         {"width", "40"},
         {"height", "40"},
         {"ItemBodyType", "static"}},
    };
}

// Works mostly through statics and singletons, so two tests of this kind cannot share a process at
// the same time; the state belongs to one running test between SetUp and TearDown.
class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string built = std::string(TA2_BINARY_DIR) + "/assets";
        // The skip returns from SetUp at once and leaves m_root empty, which TearDown takes as the
        // sign that there is nothing to undo.
        if (!fs::is_directory(built)) GTEST_SKIP() << "the built assets are missing: " << built;

        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ta2-hud-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "writable");
        fs::create_directories(m_root / "assets");
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Read before the next call replaces them; TearDown hands this list back.
        m_savedPaths = files->getSearchPaths();
        // The temporary folder comes first, so a level written by a test wins over a built one of
        // the same name.
        files->setSearchPaths(
            {(m_root / "assets").string(), built, std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
        files->setWritablePath((m_root / "writable").string());
        // Dropped after the writable path has changed, so that the next use starts from the
        // temporary directory and not from values held in memory.
        engine::UserDefaults::resetInstance();

        game_test::ResetDirector();

        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed; TearDown puts the earlier one back.
        m_savedSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
        m_savedBox = engine::setMessageBoxHandler([](const std::string&, const std::string&) {});
        // The recording backend has to be in place before SoundManager starts up, and audio()
        // reads the requests from it.
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        SoundManager::Instance()->init();
        // The bridge gets a plain pointer to a member, so TearDown clears it while the member
        // still exists.
        JniUtils::SetHostBridge(&host);
        JniUtils::s_bWindowHasFocus = true;

        // The values are matched to the fields of Saved by position alone: seven flags, five more
        // integers after the scene, the focus flag, then chapter and level. A new entry must go to
        // the same place in both lists.
        m_saved = Saved{GameStatus::s_IsLoadingFinished,
                        GameStatus::s_ReadDataFromZipFile,
                        GameStatus::s_PlaySound,
                        GameStatus::s_IsShowGameItem,
                        GameStatus::s_HasGaveGameItem,
                        GameStatus::s_PauseCreatSuccessed,
                        GameStatus::s_WinShowFinished,
                        GameStatus::s_CurrentScene,
                        GameStatus::s_CoinNum,
                        GameStatus::s_BlackHoleRagdollNum,
                        GameStatus::s_PenetrateRagdollNum,
                        GameStatus::s_AttractionAppleNum,
                        GameStatus::s_ShopFrontLayer,
                        JniUtils::s_bWindowHasFocus,
                        GameLevelData::s_CurrentChapter,
                        GameLevelData::s_CurrentLevel};
        GameStatus::s_IsLoadingFinished = true;  // saved progress takes writes
        GameStatus::s_ReadDataFromZipFile = false;
        GameStatus::s_IsPhysicsDebugEnabled = false;
        GameStatus::s_shouldUseBatchNode = false;
        GameStatus::s_IsDebug = false;
        GameStatus::s_PlaySound = true;
        GameStatus::s_ShouldUpdate = true;
        GameStatus::s_WinShowFinished = true;
        // The stocks are zeroed in memory; a test that needs some sets them before it calls Play.
        GameStatus::s_CoinNum = 0;
        GameStatus::s_BlackHoleRagdollNum = 0;
        GameStatus::s_PenetrateRagdollNum = 0;
        GameStatus::s_AttractionAppleNum = 0;
        GameStatus::s_IsShowGameItem = false;
        GameStatus::s_HasGaveGameItem = true;  // no gift unless a test asks for it
        GameStatus::s_CanGaveTheGameItem = false;
        GameStatus::s_IsGavingGameItem = false;
        GameStatus::s_CurrentLevelRagdollNum = 0;
        GameStatus::s_CurrentLevelGetStars = 0;
        GameStatus::s_CurrentLevelRewardCoins = 0;
        GameStatus::s_ThisLevelIsPassed = false;
        GameStatus::s_IsUsingBlackHoleRagdoll = false;
        GameStatus::s_IsUsingPenetrateRagdoll = false;
        GameStatus::s_IsUsingAttractionApple = false;
        GameStatus::s_IsShowingPauseDlg = false;
        GameStatus::s_IsShowingShopDlg = false;
        GameStatus::s_IsShowingWinDlg = false;
        GameStatus::s_bIsShowWarFrameb = false;
        GameStatus::s_PauseCreatSuccessed = false;
        GameStatus::s_ShopFrontLayer = 0;
        GameLayer::s_bIsShowingSkipEffect = false;
        GameLayer::s_bHasRagdollTouchedApple = false;
        // A fixed seed makes the drand48 family give the same sequence in each test, so a result
        // does not depend on which tests ran before.
        srand48(0x1234ABCD);
    }

    void TearDown() override {
        if (m_root.empty()) return;
        // The director goes first, while the physics world, the host and the log sink are still
        // there for whatever its nodes do as they are taken down.
        director()->reset();
        GameLayer::DestroyCurrentWorld();
        JniUtils::SetHostBridge(nullptr);
        engine::setLogSink(m_savedSink);
        engine::setMessageBoxHandler(m_savedBox);
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::UserDefaults::resetInstance();
        GameStatus::s_IsDebug = false;
        GameStatus::s_IsLoadingFinished = m_saved.loadingFinished;
        GameStatus::s_ReadDataFromZipFile = m_saved.zip;
        GameStatus::s_PlaySound = m_saved.playSound;
        GameStatus::s_IsShowGameItem = m_saved.panel;
        GameStatus::s_HasGaveGameItem = m_saved.gift;
        GameStatus::s_PauseCreatSuccessed = m_saved.pauseShown;
        GameStatus::s_WinShowFinished = m_saved.winShown;
        GameStatus::s_CurrentScene = m_saved.scene;
        GameStatus::s_CoinNum = m_saved.coins;
        GameStatus::s_BlackHoleRagdollNum = m_saved.blackHoles;
        GameStatus::s_PenetrateRagdollNum = m_saved.superMen;
        GameStatus::s_AttractionAppleNum = m_saved.apples;
        GameStatus::s_ShopFrontLayer = m_saved.front;
        JniUtils::s_bWindowHasFocus = m_saved.focus;
        GameLevelData::s_CurrentChapter = m_saved.chapter;
        GameLevelData::s_CurrentLevel = m_saved.level;
        // These flags are not in Saved: they are put to their idle values, whatever they were
        // before the test.
        GameStatus::s_IsUsingBlackHoleRagdoll = false;
        GameStatus::s_IsUsingPenetrateRagdoll = false;
        GameStatus::s_IsUsingAttractionApple = false;
        GameStatus::s_IsShowingWinDlg = false;
        GameStatus::s_IsShowingPauseDlg = false;
        GameStatus::s_IsShowingShopDlg = false;
        GameStatus::s_bIsShowWarFrameb = false;
        GameStatus::s_IsGavingGameItem = false;
        GameStatus::s_CanGaveTheGameItem = false;
        GameStatus::s_ShouldUpdate = true;
        GameLayer::s_bIsShowingSkipEffect = false;
        // With an error code the removal does not throw, so a leftover temporary directory cannot
        // fail a test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::SilentAudio* audio() { return engine::Audio::silent(); }
    static void Frames(int n, float dt = 1.f / 60.f) {
        // The time step is passed in, so game time advances by n * dt however long the frames
        // really take.
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }
    // Rounds to whole frames of 1/60 s: 0.3 s gives 18 frames, and 0.25 s gives 15.
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.f + 0.5f)); }

    void WriteLevel(int world, int level, const std::vector<PropMap>& items) {
        // World 2, level 4 ends up in GameData/2/2-4.xml. The stream is a temporary, so the file
        // is flushed and closed at the end of the statement, before the game reads it; a second
        // call replaces the content.
        const fs::path dir = m_root / "assets" / "GameData" / std::to_string(world);
        fs::create_directories(dir);
        std::ofstream(dir / (std::to_string(world) + "-" + std::to_string(level) + ".xml"))
            << game_test::LevelXml(items);
    }

    // Runs the play scene of a level (the small level unless one was written) until its survey has
    // ended, and returns its HUD.
    GameUILayer* Play(int world, int level, bool waitForSurvey = true) {
        const fs::path file = m_root / "assets" / "GameData" / std::to_string(world) /
                              (std::to_string(world) + "-" + std::to_string(level) + ".xml");
        // Only the temporary folder is asked, so a built level with the same numbers is covered by
        // the small one too.
        if (!fs::exists(file)) WriteLevel(world, level, SmallLevel());
        // "Next" only offers a level that ships, so the following one ships too.
        const int nextWorld = level >= 15 ? world + 1 : world, nextLevel = level >= 15 ? 1 : level + 1;
        // Here a built level does count and is left alone. Level 4 of world 2 is followed by 2-5,
        // level 15 of world 2 by 3-1.
        if (!GameLevelData::IsLevelShipped(nextWorld, nextLevel))
            WriteLevel(nextWorld, nextLevel, SmallLevel());
        // CreateGameScene takes no arguments; the level to load is chosen through these two
        // values, so they must be set first.
        GameLevelData::s_CurrentChapter = world;
        GameLevelData::s_CurrentLevel = level;
        engine::Scene* scene = GameLayer::CreateGameScene();
        // The first call in a test starts the director; a later one swaps the scene, and the frame
        // below lets the swap happen before Hud() looks at the running scene.
        if (director()->getRunningScene() == nullptr) {
            director()->runWithScene(scene);
        } else {
            director()->replaceScene(scene);
        }
        Frames(1);
        // Thirty frames are enough for the small level's survey. Tests that want to watch its end
        // pass false and run the frames themselves.
        if (waitForSurvey) Seconds(0.5f);
        // What starting the level reported is dropped, so a test counts host events from the
        // beginning of play.
        host.calls.clear();
        host.events.clear();
        return Hud();
    }

    static GameUILayer* Hud() {
        engine::Scene* scene = director()->getRunningScene();
        // Null when nothing runs yet or when another scene, such as a fade or the map, is running;
        // a cast of a null child gives null as well.
        return scene ? dynamic_cast<GameUILayer*>(scene->getChildByTag(GameConstants::GAME_UI_LAYER_TAG))
                     : nullptr;
    }
    static GameLayer* Layer() {
        engine::Scene* scene = director()->getRunningScene();
        return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG))
                     : nullptr;
    }
    static GameItem* Item(const std::string& name) {
        // A lookup with find leaves the map alone, where operator[] would add an empty entry for
        // an unknown name.
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    }

    // The first child of `parent` that is a T.
    template <typename T>
    static T* FindChild(const engine::Node* parent) {
        // Looks one level down and no deeper, so a layer inside a transition's scenes is not
        // found.
        if (parent == nullptr) return nullptr;
        for (engine::Node* child : parent->getChildren())
            if (T* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    // The texts of the number labels among the children of `parent`, in child order.
    static std::vector<std::string> LabelTexts(const engine::Node* parent) {
        std::vector<std::string> texts;
        for (engine::Node* child : parent->getChildren())
            if (auto* label = dynamic_cast<engine::LabelAtlas*>(child)) texts.push_back(label->getString());
        return texts;
    }
    // The centre of a node's content in design points.
    static engine::Vec2 CentreOf(const engine::Node* node) {
        // Uses the content size, which for a menu item is its touch area and not its picture, so a
        // tap there hits the item even where the two differ.
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
    }
    // A tap (down and up) at a design point, delivered in the next frame.
    static void TapAt(const engine::Vec2& point, int id = 1) {
        // Design point (600, 440) becomes pixel (600, 40). This holds only while the surface is
        // 800 x 480; after a change of the frame size taps would land elsewhere.
        const engine::Vec2 pixel(point.x, 480.f - point.y);  // 800 x 480 surface, y down
        // Both phases are queued before the one frame runs, so on return the button's callback has
        // been through.
        director()->queueTouches(static_cast<int>(engine::TouchPhase::Began), {id}, {pixel});
        director()->queueTouches(static_cast<int>(engine::TouchPhase::Ended), {id}, {pixel});
        Frames(1);
    }
    static void Tap(const engine::Node* node) { TapAt(CentreOf(node)); }
    static void BackKey() {
        director()->queueBackKey();
        Frames(1);
    }

    int SoundCount(const std::string& request) const {
        int n = 0;
        // Compares the whole request and adds one for each match, counted since the last
        // clearRequests().
        for (const std::string& r : audio()->requests()) n += r == request;
        return n;
    }
    // Builds the text the audio backend records: "appleOutWindow.ogg" becomes "playEffect
    // Sounds/appleOutWindow.ogg".
    static std::string Effect(const std::string& file) { return "playEffect Sounds/" + file; }
    int LogLinesWith(const std::string& part) const {
        int n = 0;
        // Matches a part of the line; a line that holds the part twice still counts once.
        for (const std::string& line : m_log) n += line.find(part) != std::string::npos;
        return n;
    }

    RecordingHost host;
    fs::path m_root;
    std::vector<std::string> m_log;

private:
    // Process-wide values the tests change, put back afterwards.
    struct Saved {
        // The order of the fields is the order of the initialiser in SetUp.
        bool loadingFinished, zip, playSound, panel, gift, pauseShown, winShown;
        int scene, coins, blackHoles, superMen, apples, front;
        bool focus;
        int chapter, level;
    } m_saved{};
    std::vector<std::string> m_savedPaths;
    engine::LogSink m_savedSink;
    engine::MessageBoxHandler m_savedBox;
};

}  // namespace hud_test
