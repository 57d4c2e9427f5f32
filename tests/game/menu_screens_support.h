#pragma once
// Shared set-up of the logo, cover, world-selection and level-selection tests: a real Director at
// 800 x 480 with the null renderer, the recording audio backend, a temporary writable directory
// (fresh saved progress), the built assets on the search path when they exist, and a recording
// host on the other side of the host bridge.
//
// Every picture the menus ask for by frame name also gets a plain frame of a known size made in
// memory, so the screens have touchable buttons whether or not the built sheets hold the frame.
// Frames from a loaded sheet replace these by name, so nothing here depends on the pictures' sizes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLevelData.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "engine/UserDefaults.h"
#include "game_test_support.h"

namespace menus_test {

using game_test::RecordingHost;

// Frame names of the menu screens, with the size their stand-in frames get.
inline const std::map<std::string, engine::Size>& MenuFrames() {
    static const std::map<std::string, engine::Size> frames = [] {
        std::map<std::string, engine::Size> f;
        for (const char* name : {"coverBg.jpg", "backGround.jpg"}) f[name] = engine::Size(800, 480);
        f["coverStar.png"] = engine::Size(40, 40);
        for (const char* name :
             {"play.png", "playPressed.png", "more.png", "morePressed.png", "rate.png", "ratePressed.png"})
            f[name] = engine::Size(200, 60);
        for (const char* name : {"share.png", "sharePressed.png"}) f[name] = engine::Size(60, 50);
        for (const char* name : {"musicOn.png", "musicOnPressed.png", "musicOff.png", "musicOffPressed.png"})
            f[name] = engine::Size(30, 24);
        for (const char* name : {"select1.png", "select2.png", "select3.png", "select4.png", "select5.png",
                                 "selectUnlock.png", "selected.png"})
            f[name] = engine::Size(120, 110);
        for (int n = 1; n <= 15; ++n) f[std::to_string(n) + ".png"] = engine::Size(30, 40);
        for (const char* name : {"unlock.png", "soon.png", "shineStar.png", "face.png"})
            f[name] = engine::Size(40, 40);
        f["need.png"] = engine::Size(60, 30);
        f["yellowStar.png"] = engine::Size(30, 30);
        f["pauseCoin.png"] = engine::Size(24, 24);
        for (const char* name :
             {"BigSelectBack.png", "BigSelectBackPressed.png", "shop.png", "shopPressed.png"})
            f[name] = engine::Size(40, 40);
        for (const char* name : {"costWarning.png", "unlockWarning.png"}) f[name] = engine::Size(200, 40);
        for (const char* name :
             {"frameOk.png", "frameOkPressed.png", "frameCancel.png", "frameCancelPressed.png"})
            f[name] = engine::Size(90, 50);
        for (const char* name : {"selectButton.png", "selectButtonPressed.png"})
            f[name] = engine::Size(94, 92);
        for (const char* name : {"key.png", "redSkip.png", "accountStarBlack.png"})
            f[name] = engine::Size(30, 30);
        return f;
    }();
    return frames;
}

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ta2-menus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(m_dir.string());
        engine::UserDefaults::resetInstance();
        m_savedPaths = files->getSearchPaths();
        std::vector<std::string> paths;
        const std::string built = std::string(TA2_BINARY_DIR) + "/assets";
        if (std::filesystem::is_directory(built)) paths.push_back(built);
        paths.push_back(std::string(TA2_SOURCE_DIR) + "/tests/fixtures");
        files->setSearchPaths(paths);

        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        SoundManager::Instance()->init();

        game_test::ResetDirector();

        m_saved = Saved{GameStatus::s_IsLoadingFinished,
                        GameStatus::s_PlaySound,
                        GameStatus::s_IsLoadingScene,
                        GameStatus::s_IsShowingShopDlg,
                        GameStatus::s_CoinNum,
                        GameStatus::s_CurrentScene,
                        GameStatus::s_TheComingSoonBigLevel,
                        GameStatus::s_PlayerUnlockedGigLevelIndex,
                        GameStatus::s_BigSelectSceneMenuPosX,
                        JniUtils::s_bWindowHasFocus,
                        GameLevelData::s_CurrentChapter,
                        GameLevelData::s_CurrentLevel};
        GameStatus::s_IsLoadingFinished = true;  // saved progress takes writes
        GameStatus::s_PlaySound = true;
        GameStatus::s_IsLoadingScene = false;
        GameStatus::s_IsShowingShopDlg = false;
        GameStatus::s_CoinNum = 0;
        GameStatus::s_TheComingSoonBigLevel = 11;
        GameStatus::s_BigSelectSceneMenuPosX = 0.f;
        JniUtils::s_bWindowHasFocus = true;
        GameLevelData::s_CurrentChapter = 1;
        GameLevelData::s_CurrentLevel = 1;
        JniUtils::SetHostBridge(&host);

        // Plain stand-in pictures, one texture per size.
        std::map<std::pair<int, int>, engine::RefPtr<engine::Texture2D>> textures;
        for (const auto& [name, size] : MenuFrames()) {
            const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
            engine::RefPtr<engine::Texture2D>& texture = textures[{w, h}];
            if (!texture) {
                std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
                texture.reset(engine::Texture2D::createWithRGBA(w, h, rgba.data()));
            }
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, size.width, size.height)),
                name);
        }
        audio()->clearRequests();
    }

    void TearDown() override {
        director()->reset();
        JniUtils::SetHostBridge(nullptr);
        for (const auto& entry : MenuFrames())
            engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(entry.first);
        game_test::UnloadGameSheets();
        GameStatus::s_IsLoadingFinished = m_saved.loadingFinished;
        GameStatus::s_PlaySound = m_saved.playSound;
        GameStatus::s_IsLoadingScene = m_saved.loadingScene;
        GameStatus::s_IsShowingShopDlg = m_saved.shop;
        GameStatus::s_CoinNum = m_saved.coins;
        GameStatus::s_CurrentScene = m_saved.scene;
        GameStatus::s_TheComingSoonBigLevel = m_saved.comingSoon;
        GameStatus::s_PlayerUnlockedGigLevelIndex = m_saved.firstLocked;
        GameStatus::s_BigSelectSceneMenuPosX = m_saved.stripX;
        JniUtils::s_bWindowHasFocus = m_saved.focus;
        GameLevelData::s_CurrentChapter = m_saved.chapter;
        GameLevelData::s_CurrentLevel = m_saved.level;
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        engine::UserDefaults::resetInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        std::filesystem::remove_all(m_dir);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::SilentAudio* audio() { return engine::Audio::silent(); }
    static void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }

    // Runs `scene` and lets it enter.
    static void show(engine::Scene* scene) {
        director()->runWithScene(scene);
        frames(1);
    }
    // The first child of the running scene, as T (nullptr when it is something else).
    template <typename T>
    static T* runningLayer() {
        engine::Scene* scene = director()->getRunningScene();
        if (scene == nullptr || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    // Lets a pending scene change (and a fade of up to `seconds`) complete.
    static void settle(float seconds = 0.6f) { frames(static_cast<int>(seconds * 60.f) + 2); }

    // ---- fingers, in design points (the frame is 800 x 480, so pixels are points with y down) ----
    static void queue(engine::TouchPhase phase, const engine::Vec2& point, int id = 1) {
        director()->queueTouches(static_cast<int>(phase), {id}, {engine::Vec2(point.x, 480.f - point.y)});
    }
    static void tap(const engine::Vec2& point) {
        queue(engine::TouchPhase::Began, point);
        queue(engine::TouchPhase::Ended, point);
        frames(1);
    }
    // Down at the first point, through the others, up at the last, one event per frame.
    static void drag(const std::vector<engine::Vec2>& points) {
        queue(engine::TouchPhase::Began, points.front());
        frames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            queue(engine::TouchPhase::Moved, points[i]);
            frames(1);
        }
        queue(engine::TouchPhase::Ended, points.back());
        frames(1);
    }
    // The centre of a node's content, in design points.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // ---- looking at the tree ----
    static bool playedEffect(const std::string& file) {
        for (const std::string& line : audio()->requests())
            if (line.find("playEffect " + file) == 0) return true;
        return false;
    }
    static int countEffect(const std::string& file) {
        int n = 0;
        for (const std::string& line : audio()->requests())
            if (line.find("playEffect " + file) == 0) ++n;
        return n;
    }
    // True when `node` shows the named frame.
    static bool shows(const engine::Node* node, const std::string& frameName) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
        return sprite != nullptr && frame != nullptr && sprite->getDisplayFrame() == frame;
    }
    // Every descendant of `node` (depth first) that shows the named frame.
    static std::vector<engine::Node*> findShowing(engine::Node* node, const std::string& frameName) {
        std::vector<engine::Node*> out;
        collect(
            node, [&](engine::Node* n) { return shows(n, frameName); }, out);
        return out;
    }
    static std::vector<engine::LabelAtlas*> findLabels(engine::Node* node) {
        std::vector<engine::Node*> nodes;
        collect(
            node, [](engine::Node* n) { return dynamic_cast<engine::LabelAtlas*>(n) != nullptr; }, nodes);
        std::vector<engine::LabelAtlas*> out;
        for (engine::Node* n : nodes) out.push_back(static_cast<engine::LabelAtlas*>(n));
        return out;
    }
    template <typename Pred>
    static void collect(engine::Node* node, Pred pred, std::vector<engine::Node*>& out) {
        if (node == nullptr) return;
        for (engine::Node* child : node->getChildren()) {
            if (pred(child)) out.push_back(child);
            collect(child, pred, out);
        }
    }

    RecordingHost host;

private:
    struct Saved {
        bool loadingFinished, playSound, loadingScene, shop;
        int coins, scene, comingSoon, firstLocked;
        float stripX;
        bool focus;
        int chapter, level;
    } m_saved{};
    std::filesystem::path m_dir;
    std::vector<std::string> m_savedPaths;
};

}  // namespace menus_test
