/*
 * Gives each test its own directory, log and game flags, and puts process-wide state back
 * afterwards. SetUp redirects file lookups, logging and audio before a test touches the game, and
 * TearDown takes the scene down before the physics world it stands on. A test then works in one of
 * two ways: it runs a whole level with Play, after WriteLevel if the level is its own, or it calls
 * OwnWorld and builds single items with Make. Both ways share the static world pointer and item
 * map of GameLayer, so they act on the same state the game uses.
 */
#pragma once
// Shared set-up of the play-layer, item and joint tests: a clean Director at 800 x 480 with the
// null renderer and the silent audio backend, a temporary writable directory, the fixture levels
// (plain .xml) on the search path, and the log lines and message boxes the game produced.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "JointRegistryListener.h"
#include "PropMap.h"
#include "RagdollManager.h"
#include "SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/UserDefaults.h"
#include "game_test_support.h"

namespace play_test {

namespace fs = std::filesystem;

using game_test::ItemXml;
using game_test::LevelXml;

// A box item; `extra` adds or overrides properties.
inline PropMap Box(const std::string& name, int x, int y, int w = 40, int h = 40,
                   const std::string& body = "dynamic", const PropMap& extra = {}) {
    // The properties are text, as they would be in a level file, so the numbers are converted
    // here.
    PropMap props = {{"ItemName", name},           {"x", std::to_string(x)},      {"y", std::to_string(y)},
                     {"width", std::to_string(w)}, {"height", std::to_string(h)}, {"ItemBodyType", body}};
    // Applied last, so an extra wins over a parameter: {"width", "80"} gives a box 80 wide
    // whatever `w` says.
    for (const auto& p : extra) props[p.first] = p.second;
    return props;
}

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::ResetDirector();

        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal. The unique name keeps test processes that run at the same time
        // apart.
        char pattern[] = "/tmp/ta2-play-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "writable");
        fs::create_directories(m_root / "assets");
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // Order matters: the temporary assets come first, so a level written by a test hides the
        // fixture of the same name.
        engine::FileUtils::getInstance()->setSearchPaths(
            {(m_root / "assets").string(), std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
        engine::FileUtils::getInstance()->setWritablePath((m_root / "writable").string());
        // Dropped after the writable path has changed, so values held from an earlier test are not
        // carried over.
        engine::UserDefaults::resetInstance();

        // The setter returns the previous sink, which is kept for TearDown. The new one captures
        // `this` and must therefore be replaced before the fixture is destroyed.
        m_savedSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
        m_savedBox = engine::setMessageBoxHandler([this](const std::string& title, const std::string& text) {
            m_boxes.push_back(title + "|" + text);
        });

        // Process-wide values the tests change, put back afterwards.
        m_savedChapter = GameLevelData::s_CurrentChapter;
        m_savedLevel = GameLevelData::s_CurrentLevel;
        m_savedFocus = JniUtils::s_bWindowHasFocus;
        m_savedPlaySound = GameStatus::s_PlaySound;
        m_savedGift = GameStatus::s_HasGaveGameItem;
        m_savedScene = GameStatus::s_CurrentScene;

        // The backend is replaced before the SoundManager is initialised, so its first requests
        // already go to the silent one.
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        SoundManager::Instance()->init();
        JniUtils::s_bWindowHasFocus = true;
        GameStatus::s_PlaySound = true;
        GameStatus::s_ReadDataFromZipFile = false;
        GameStatus::s_IsPhysicsDebugEnabled = false;
        GameStatus::s_IsDebug = false;
        GameStatus::s_shouldUseBatchNode = false;
        GameStatus::s_IsShowingWinDlg = false;
        GameStatus::s_HasGaveGameItem = true;
        // A fixed seed makes the drand48 family return the same sequence in every test, so flights
        // that draw on it can be repeated.
        srand48(0x1234ABCD);
    }

    void TearDown() override {
        // The scene goes first, while the physics world that its items have bodies in still
        // exists.
        director()->reset();
        GameLayer::DestroyCurrentWorld();
        if (m_ownWorld) {
            // The static pointer is cleared before the world is freed, so that nothing can reach
            // it through GameLayer.
            GameLayer::s_ptrWorld = nullptr;
            m_ownWorld.reset();
        }
        engine::setLogSink(m_savedSink);
        engine::setMessageBoxHandler(m_savedBox);
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        engine::UserDefaults::resetInstance();
        // These flags go back to fixed values, while the saved fields below return to what SetUp
        // found.
        GameStatus::s_ReadDataFromZipFile = true;
        GameStatus::s_IsPhysicsDebugEnabled = false;
        GameStatus::s_IsShowingWinDlg = false;
        GameStatus::s_ShouldUpdate = true;
        GameLevelData::s_CurrentChapter = m_savedChapter;
        GameLevelData::s_CurrentLevel = m_savedLevel;
        JniUtils::s_bWindowHasFocus = m_savedFocus;
        GameStatus::s_PlaySound = m_savedPlaySound;
        GameStatus::s_HasGaveGameItem = m_savedGift;
        GameStatus::s_CurrentScene = m_savedScene;
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be removed does not break the test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    // Runs whole main loop steps without waiting; 60 of them with the default step make one second
    // of game time.
    static void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }

    // Writes a level into the temporary assets, where it is found before the shipped fixtures.
    void WriteLevel(int world, int level, const std::vector<PropMap>& items) {
        // World 2, level 4 becomes GameData/2/2-4.xml. The stream is a temporary and closes at the
        // end of its statement, so the file is complete when Play reads it.
        const fs::path dir = m_root / "assets" / "GameData" / std::to_string(world);
        fs::create_directories(dir);
        std::ofstream(dir / (std::to_string(world) + "-" + std::to_string(level) + ".xml"))
            << LevelXml(items);
    }

    // Runs the play scene of a level; the play layer has entered and built it.
    GameLayer* Play(int world, int level) {
        // CreateGameScene takes no arguments and finds the level through these two statics, so
        // they must be set first.
        GameLevelData::s_CurrentChapter = world;
        GameLevelData::s_CurrentLevel = level;
        engine::Scene* scene = GameLayer::CreateGameScene();
        director()->runWithScene(scene);
        return dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG));
    }

    // A world of the test's own for items built without a play layer.
    b2World* OwnWorld() {
        // The world is made once per test; later calls return the same one and point GameLayer at
        // it again.
        if (!m_ownWorld) {
            m_ownWorld.reset(new b2World(b2Vec2(0.f, -9.8f)));
            // The world keeps a plain pointer to this member, so TearDown frees the world while
            // the fixture still exists.
            m_ownWorld->SetDestructionListener(&m_jointListener);
        }
        GameLayer::s_ptrWorld = m_ownWorld.get();
        return m_ownWorld.get();
    }

    // Builds an item with the factory and registers it, as a level would.
    template <typename T = GameItem>
    T* Make(PropMap props) {
        VisioElement* element = VisioElement::CreateVisioElement(props, nullptr);
        // A dock is left out of the item map. Other elements are entered under their name, and a
        // second one with the same name replaces the first entry.
        if (dynamic_cast<CannonDock*>(element) == nullptr)
            GameLayer::s_GameItems[element->m_strItemName] = element;
        // Null when the factory built something other than T, though the element has been
        // registered by then.
        return dynamic_cast<T*>(element);
    }

    // Counts matching lines, not matches: a line that holds the text twice counts once.
    int LogLinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& line : m_log)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    // Returns a copy, so a list taken earlier does not grow with later requests.
    std::vector<std::string> SoundRequests() const { return engine::Audio::silent()->requests(); }

    fs::path m_root;
    std::vector<std::string> m_log;
    std::vector<std::string> m_boxes;
    std::unique_ptr<b2World> m_ownWorld;
    JointRegistryListener m_jointListener;

private:
    std::vector<std::string> m_savedPaths;
    engine::LogSink m_savedSink;
    engine::MessageBoxHandler m_savedBox;
    int m_savedChapter = 0, m_savedLevel = 0, m_savedScene = 0;
    bool m_savedFocus = false, m_savedPlaySound = true, m_savedGift = false;
};

}  // namespace play_test
