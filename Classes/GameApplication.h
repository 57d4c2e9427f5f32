#pragma once
// The game's application object: one per process, created on the host's first GL surface and
// kept until the process ends. It sets up the design resolution, the frame rate, sound and the
// cached counters, chooses the first screen, and handles going to the background and back.

#include <functional>

#include "engine/Application.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class GameApplication : public engine::Application {
public:
    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // After a return from the background inside a level: dismiss a shop or a skip confirmation
    // and leave the game paused with the pause dialog open.
    void CreatePauseUIForOnPause();

    // The host's GL surface was created, `width` x `height` pixels. The first time this makes the
    // application and launches it; later (the GL context was lost and made again) it only reloads
    // GL resources and posts "event_come_to_foreground".
    static void NativeInit(int width, int height);
    // The application made by NativeInit, or nullptr before the first surface.
    static GameApplication* Instance();

    // The first screen: the logo, else the cover, else the play scene.
    static engine::Scene* CreateFirstScene();

    // Replace how the pause dialog is opened and the shop closed on the return from the
    // background (tools and tests that stand a plain node in for the HUD). Without them the HUD's
    // own CreatPause and the shop's RemoveShopByEnterBg are used.
    using HudHandler = std::function<void(engine::Node* hud)>;
    using ShopHandler = std::function<void(engine::Node* hud, engine::Node* shop)>;
    static void SetPauseUIHandlers(HudHandler openPauseDialog, ShopHandler closeShopForBackground);
    // Called once, before anything else, on the first surface (the crash reporter installs itself).
    static void SetCrashHandlerInstaller(std::function<void()> installer);

    bool HasEnteredBackground() const { return m_bEnteredBackground; }

private:
    bool m_bEnteredBackground = false;
};
