// Start-up on the host's GL surface, the first screen, and going to the background and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CoverLayer.h"
#include "GameApplication.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "PreLogo.h"
#include "SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Which screen a scene shows: the class of its screen layer.
std::string screenOf(engine::Scene* scene) {
    if (!scene) return "none";
    // The tag check comes first, so a scene with a game layer counts as play whatever else it
    // holds. A scene with none of the three screens gives "other", and a null scene "none".
    if (scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) return "GameLayer";
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<PreLogo*>(child)) return "LogoLayer";
        if (dynamic_cast<CoverLayer*>(child)) return "CoverLayer";
    }
    return "other";
}

class GameApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the directory's final name over the X's, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/ta2-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The path changes before the settings instance is dropped, so an instance made afterwards
        // meets the test's own directory and not the one used before.
        engine::FileUtils::getInstance()->setWritablePath(m_dir.string());
        engine::UserDefaults::resetInstance();
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
        // The silent backend plays nothing but records each request, which lets a test compare the
        // calls and their order.
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        engine::Director::getInstance()->reset();

        // The values go in by position and must follow the field order of Saved. Two bools or two
        // ints swapped would still compile, and TearDown would then restore them into each other's
        // place.
        m_saved = {GameStatus::s_shouldShowLogoAnim,  GameStatus::s_ShowCover,
                   GameStatus::s_ReadDataFromZipFile, GameStatus::s_IsShowingPauseDlg,
                   GameStatus::s_IsShowingShopDlg,    GameStatus::s_bIsShowWarFrameb,
                   GameStatus::s_CurrentScene,        GameLevelData::s_CurrentChapter,
                   GameLevelData::s_CurrentLevel};
        // With both switches off, the first scene is the level itself, chapter 10 and level 4,
        // unless a test sets them otherwise.
        GameStatus::s_shouldShowLogoAnim = false;
        GameStatus::s_ShowCover = false;
        GameLevelData::s_CurrentChapter = 10;
        GameLevelData::s_CurrentLevel = 4;
    }

    void TearDown() override {
        // The handlers that PauseUITest installs capture the fixture, so they are removed first,
        // before the reset below and before the fixture is destroyed.
        GameApplication::SetPauseUIHandlers(nullptr, nullptr);
        engine::Director::getInstance()->reset();
        GameStatus::s_shouldShowLogoAnim = m_saved.logo;
        GameStatus::s_ShowCover = m_saved.cover;
        GameStatus::s_ReadDataFromZipFile = m_saved.zip;
        GameStatus::s_IsShowingPauseDlg = m_saved.pause;
        GameStatus::s_IsShowingShopDlg = m_saved.shop;
        GameStatus::s_bIsShowWarFrameb = m_saved.warFrame;
        GameStatus::s_CurrentScene = m_saved.scene;
        GameLevelData::s_CurrentChapter = m_saved.chapter;
        GameLevelData::s_CurrentLevel = m_saved.level;
        // Search paths, settings and writable path are all turned away from the test's directory
        // before it is deleted.
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        engine::UserDefaults::resetInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        fs::remove_all(m_dir);
    }

    // The process's one application, launched on a first surface if no test has done it yet.
    static GameApplication* app() {
        // The application exists once per process and stays across tests. Whichever test comes
        // first launches it, and later ones get the same instance, so a test that uses this must
        // not expect a fresh launch.
        if (GameApplication::Instance() == nullptr) GameApplication::NativeInit(1280, 720);
        return GameApplication::Instance();
    }

    struct Saved {
        bool logo, cover, zip, pause, shop, warFrame;
        int scene, chapter, level;
    } m_saved{};
    fs::path m_dir;
    std::vector<std::string> m_savedPaths;
};

// Follows the one launch a process can have, then a second surface. It needs to run before any
// test that calls app(), and skips itself otherwise.
TEST_F(GameApplicationTest, FirstSurfaceLaunchesLaterSurfacesOnlyReload) {
    if (GameApplication::Instance() != nullptr)
        GTEST_SKIP() << "the application was launched by an earlier test";
    int installs = 0;
    // The installer and the observer below write to local counters by reference. Both are taken
    // away again at the end of the test, or a later call would write to variables that are gone.
    GameApplication::SetCrashHandlerInstaller([&installs] { ++installs; });
    int foregroundPosts = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        this, "event_come_to_foreground", [&foregroundPosts](engine::Ref*) { ++foregroundPosts; });

    GameApplication::NativeInit(1280, 720);
    GameApplication* first = GameApplication::Instance();
    ASSERT_NE(first, nullptr);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(director->getFrameSize(), engine::Size(1280, 720));
    EXPECT_EQ(director->getWinSize(), engine::Size(800, 480));
    // The ratios are 1280 / 800 = 1.6 and 720 / 480 = 1.5. Using 1.6 for both axes fills the width
    // and shows 720 / 1.6 = 450 of the 480 design points in height.
    EXPECT_FLOAT_EQ(director->getScaleX(), 1.6f);  // the larger ratio: the design area covers the screen
    EXPECT_FLOAT_EQ(director->getScaleY(), 1.6f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_NE(SoundManager::Instance()->GetSoundItem(SoundManager::SOUND_BG_MUSIC), nullptr);
    EXPECT_TRUE(GameStatus::s_IsLoadingFinished);
    // The launch itself must not count as a return to the foreground; only a later surface posts
    // the event.
    EXPECT_EQ(foregroundPosts, 0);

    // Neither logo nor cover: straight into play at world 10, level 4.
    engine::Scene* scene = director->getRunningScene();
    EXPECT_EQ(screenOf(scene), "GameLayer");
    EXPECT_EQ(GameLayer::s_GameItems.count("Apple_1"), 1u);

    // A second surface of another size keeps the same application and the running scene, queues no
    // next scene and installs no second crash handler. Its one visible effect here is a single
    // foreground event.
    GameApplication::NativeInit(1920, 1080);
    EXPECT_EQ(GameApplication::Instance(), first);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(director->getNextScene(), nullptr);
    EXPECT_EQ(foregroundPosts, 1);
    EXPECT_EQ(installs, 1);

    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    GameApplication::SetCrashHandlerInstaller(nullptr);
}

// Builds the first scene for all four switch combinations without running it. The logo wins over
// the cover, and the level comes up only when both are off.
TEST_F(GameApplicationTest, FirstScreenFollowsTheSwitches) {
    struct Case {
        bool logo, cover;
        const char* screen;
    } cases[] = {
        {true, true, "LogoLayer"},
        {true, false, "LogoLayer"},
        {false, true, "CoverLayer"},
        {false, false, "GameLayer"},
    };
    for (const Case& c : cases) {
        GameStatus::s_shouldShowLogoAnim = c.logo;
        GameStatus::s_ShowCover = c.cover;
        // The RefPtr holds the scene through the check and lets it go at the end of each pass.
        engine::RefPtr<engine::Scene> scene(GameApplication::CreateFirstScene());
        EXPECT_EQ(screenOf(scene.get()), c.screen);
    }
    // Empties the pool inside the test, so that whatever the scenes left there is released before
    // TearDown puts the switches and search paths back.
    engine::AutoreleasePool::shared().drain();
}

TEST_F(GameApplicationTest, BackgroundStopsFramesAndSoundForegroundRestartsFrames) {
    GameApplication* application = app();
    ASSERT_NE(application, nullptr);
    engine::Director* director = engine::Director::getInstance();
    // Earlier steps may have asked for sounds. Cleared here, the list holds only what going to the
    // background requests, and the comparison below checks the order too: effects stop before the
    // music pauses.
    engine::Audio::silent()->clearRequests();

    application->applicationDidEnterBackground();
    EXPECT_TRUE(application->HasEnteredBackground());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(engine::Audio::silent()->requests(),
              (std::vector<std::string>{"stopAllEffects", "pauseBackgroundMusic"}));

    application->applicationWillEnterForeground();
    EXPECT_FALSE(application->HasEnteredBackground());
    EXPECT_TRUE(director->isAnimating());
}

// Builds a bare scene with just the nodes the pause code looks for, and handlers that record their
// arguments instead of opening or closing dialogs. The tests then read which HUD and shop nodes
// were handed over, and how often.
class PauseUITest : public GameApplicationTest {
protected:
    void SetUp() override {
        GameApplicationTest::SetUp();
        // Launched first, so that its first screen does not replace the one built here.
        app();
        // Drops the scene left by the launch, so that the one built below is the running scene.
        engine::Director::getInstance()->reset();
        GameApplication::SetPauseUIHandlers([this](engine::Node* hud) { m_pauseOpenedOn.push_back(hud); },
                                            [this](engine::Node* hud, engine::Node* shop) {
                                                m_shopClosed.push_back({hud, shop});
                                            });
        m_scene = engine::Scene::create();
        m_hud = engine::Node::create();
        // Nodes are found by tag: the HUD as a child of the scene, the skip-confirmation frame and
        // the shop as children of the HUD. The raw pointers in the fixture serve for comparison,
        // while the scene tree keeps the nodes.
        m_scene->addChild(m_hud, 0, GameConstants::GAME_UI_LAYER_TAG);
        m_warFrame = engine::Node::create();
        m_hud->addChild(m_warFrame, 5, GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);
        m_shop = engine::Node::create();
        m_hud->addChild(m_shop, 5, GameConstants::GAME_UI_LAYER_SHOP_TAG);
        engine::Director::getInstance()->runWithScene(m_scene);
        // The starting state is a level in play with no dialog showing. Each test changes only the
        // flags it is about.
        GameStatus::s_CurrentScene = GameConstants::GAME_PLAYING_SCENE;
        GameStatus::s_IsShowingPauseDlg = false;
        GameStatus::s_IsShowingShopDlg = false;
        GameStatus::s_bIsShowWarFrameb = false;
    }

    std::vector<engine::Node*> m_pauseOpenedOn;
    std::vector<std::pair<engine::Node*, engine::Node*>> m_shopClosed;
    engine::Scene* m_scene = nullptr;
    engine::Node* m_hud = nullptr;
    engine::Node* m_warFrame = nullptr;
    engine::Node* m_shop = nullptr;
};

TEST_F(PauseUITest, ReturningIntoALevelOpensThePauseDialog) {
    GameApplication* application = app();
    // Goes through both lifecycle calls, since the dialog needs the pair: the background call sets
    // the flag that the next foreground call uses up.
    application->applicationDidEnterBackground();
    application->applicationWillEnterForeground();
    EXPECT_EQ(m_pauseOpenedOn, std::vector<engine::Node*>{m_hud});

    // A foreground report without a background first opens nothing.
    application->applicationWillEnterForeground();
    EXPECT_EQ(m_pauseOpenedOn.size(), 1u);
}

TEST_F(PauseUITest, AlreadyPausedOpensNoSecondDialog) {
    // The flag alone says that a pause dialog is up, so the same trip to the background and back
    // must not reach the handler.
    GameStatus::s_IsShowingPauseDlg = true;
    app()->applicationDidEnterBackground();
    app()->applicationWillEnterForeground();
    EXPECT_TRUE(m_pauseOpenedOn.empty());
}

TEST_F(PauseUITest, OutsideALevelNothingOpens) {
    for (int scene : {GameConstants::COVER_SCENE, GameConstants::BIG_LEVEL_SELECTION_SCENE,
                      GameConstants::SMALL_LEVEL_SELECTION_SCENE}) {
        GameStatus::s_CurrentScene = scene;
        // Both flags are raised so that there would be something to dismiss. Outside a level the
        // call must leave the flag and the frame node as they are and must not close the shop
        // either.
        GameStatus::s_bIsShowWarFrameb = true;
        GameStatus::s_IsShowingShopDlg = true;
        // Called directly, without a trip to the background, so only the choice made inside this
        // method is tested.
        app()->CreatePauseUIForOnPause();
        EXPECT_TRUE(m_pauseOpenedOn.empty()) << scene;
        EXPECT_TRUE(m_shopClosed.empty()) << scene;
        EXPECT_TRUE(GameStatus::s_bIsShowWarFrameb) << scene;
        EXPECT_EQ(m_hud->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG), m_warFrame);
    }
}

TEST_F(PauseUITest, SkipConfirmationAndShopAreDismissedFirst) {
    GameStatus::s_bIsShowWarFrameb = true;
    GameStatus::s_IsShowingShopDlg = true;
    app()->CreatePauseUIForOnPause();
    // The ASSERT ends the test if nothing was recorded, because the next lines index the first
    // entry.
    ASSERT_EQ(m_shopClosed.size(), 1u);
    EXPECT_EQ(m_shopClosed[0].first, m_hud);
    EXPECT_EQ(m_shopClosed[0].second, m_shop);
    // The application removes the frame node and clears its flag itself, while the shop is passed
    // to the handler together with its HUD. The frame is looked up by tag because the saved
    // pointer may no longer be valid once the node is removed.
    EXPECT_EQ(m_hud->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG), nullptr);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_EQ(m_pauseOpenedOn, std::vector<engine::Node*>{m_hud});
}

TEST_F(PauseUITest, NoHudNoPauseUI) {
    // With the HUD gone there is nothing to hang a dialog on. The flag is still true afterwards,
    // so the call gave up before dismissing anything. m_hud is not used again, since removal may
    // have freed the node.
    m_scene->removeChild(m_hud, true);
    GameStatus::s_bIsShowWarFrameb = true;
    app()->CreatePauseUIForOnPause();
    EXPECT_TRUE(m_pauseOpenedOn.empty());
    EXPECT_TRUE(GameStatus::s_bIsShowWarFrameb);
}

}  // namespace
