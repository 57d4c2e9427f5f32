/*
 * Starts the game on the host's first surface and carries it through later surface losses and
 * trips to the background. NativeInit makes and runs the application, and
 * applicationDidFinishLaunching then prepares the screen, sound and status before the first scene.
 * Going to the background sets a flag that the return reads, so that a running level comes back
 * paused. The application pointer and the replaceable handlers are shared by the whole process.
 */
#include "GameApplication.h"

#include "CoverLayer.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "PreLogo.h"
#include "ShopLayer.h"
#include "SoundManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"

namespace {

GameApplication* s_pApplication = nullptr;
GameApplication::HudHandler s_openPauseDialog;
GameApplication::ShopHandler s_closeShopForBackground;
std::function<void()> s_installCrashHandler;

}  // namespace

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() {
    // Clears the pointer only if it is this object, so destroying another instance leaves
    // Instance() intact.
    if (s_pApplication == this) s_pApplication = nullptr;
}

GameApplication* GameApplication::Instance() {
    return s_pApplication;
}

// Passing an empty function brings back the built-in behaviour for that dialog.
void GameApplication::SetPauseUIHandlers(HudHandler openPauseDialog, ShopHandler closeShopForBackground) {
    s_openPauseDialog = std::move(openPauseDialog);
    s_closeShopForBackground = std::move(closeShopForBackground);
}

void GameApplication::SetCrashHandlerInstaller(std::function<void()> installer) {
    s_installCrashHandler = std::move(installer);
}

void GameApplication::NativeInit(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    // Full start-up needs both a view and an application to be present before it is skipped.
    if (!director->hasView() || s_pApplication == nullptr) {
        if (s_installCrashHandler) s_installCrashHandler();
        // The frame size has to be known before run(), since the design resolution is fitted to
        // it.
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        if (s_pApplication == nullptr)
            s_pApplication = new GameApplication();  // lives as long as the process
        s_pApplication->run();
        return;
    }
    // A new GL context in the same process: everything on the GPU is gone, the scenes are not.
    director->reloadGLResources();
    // Posted after the reload, so listeners find the GL resources restored.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

engine::Scene* GameApplication::CreateFirstScene() {
    if (GameStatus::s_shouldShowLogoAnim) return PreLogo::scene();
    if (GameStatus::s_ShowCover) return CoverLayer::CreatCoverScene();
    return GameLayer::CreateGameScene();
}

// On a 1920 x 1080 screen the scale is the larger of 2.4 and 2.25; the picture is then 1152 pixels
// high, and 36 are cropped at the top and at the bottom.
bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // One uniform scale that covers the whole screen, centred; the overflow is cropped.
    director->setDesignResolutionSize(static_cast<float>(GameConstants::CAMERA_WIDTH),
                                      static_cast<float>(GameConstants::CAMERA_HEIGHT),
                                      engine::ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60.0);

    SoundManager::Instance()->init();
    // Must come before CreateFirstScene, which picks the screen from GameStatus flags.
    GameStatus::GameStatusInit();

    director->runWithScene(CreateFirstScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    m_bEnteredBackground = true;
    engine::Director::getInstance()->stopAnimation();
    SoundManager::Instance()->stopAllSound();
}

void GameApplication::applicationWillEnterForeground() {
    // Without a preceding trip to the background no dialog is opened. The dialog is set up before
    // the animation restarts.
    if (m_bEnteredBackground) {
        CreatePauseUIForOnPause();
        m_bEnteredBackground = false;
    }
    engine::Director::getInstance()->startAnimation();
}

void GameApplication::CreatePauseUIForOnPause() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* hud = scene ? scene->getChildByTag(GameConstants::GAME_UI_LAYER_TAG) : nullptr;
    // Outside a level there is nothing to pause, so shops opened from other screens stay as they
    // are.
    if (GameStatus::s_CurrentScene != GameConstants::GAME_PLAYING_SCENE) return;
    if (hud == nullptr) return;

    if (GameStatus::s_IsShowingShopDlg) {
        engine::Node* shop = hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG);
        // An installed handler replaces the built-in closing completely, even when no shop node is
        // found.
        if (s_closeShopForBackground) {
            if (shop != nullptr) s_closeShopForBackground(hud, shop);
        } else if (ShopLayer* shopLayer = dynamic_cast<ShopLayer*>(shop)) {
            shopLayer->RemoveShopByEnterBg();
        }
    }
    if (GameStatus::s_bIsShowWarFrameb) {
        // The flag is cleared along with the node, so the two do not disagree.
        hud->removeChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG, true);
        GameStatus::s_bIsShowWarFrameb = false;
    }
    // A pause dialog that is already open is kept; a second one would be stacked on it. The shop
    // and the frame have been dismissed by now.
    if (GameStatus::s_IsShowingPauseDlg) return;
    // As if the pause button had been pressed.
    if (s_openPauseDialog) {
        s_openPauseDialog(hud);
    } else if (GameUILayer* gameHud = dynamic_cast<GameUILayer*>(hud)) {
        gameHud->CreatPause(gameHud);
    }
}
