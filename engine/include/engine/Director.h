#pragma once
// The Director: runs scenes, owns the scheduler, the action manager, the touch and back-key
// dispatchers and the renderer, and maps the host's surface onto the design resolution.
//
// Frame order in mainLoop(): queued input is dispatched, then actions and scheduled updates
// advance by dt, then a pending scene change happens, then the scene is drawn, then the
// autorelease pool is drained.

#include <memory>
#include <vector>

#include "engine/Types.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
struct Touch;

enum class ResolutionPolicy {
    NoBorder,  // one uniform scale, the larger of the two ratios: covers the screen, crops overflow
    ShowAll,   // one uniform scale, the smaller: all of the design area shows, bars around it
    ExactFit,  // stretches each axis
};

class Director {
public:
    static Director* getInstance();

    // ---- surface and design resolution ----
    // The host's surface in pixels. `hasView` becomes true with the first call.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return m_frameSize; }
    bool hasView() const { return m_hasView; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (what every screen lays out against), e.g. 800 x 480.
    Size getWinSize() const { return m_designSize; }
    // The part of the design area that shows on screen, and its bottom-left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Surface pixels (origin top-left, y down) to design points (origin bottom-left, y up).
    Vec2 convertToGL(const Vec2& pixel) const;

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next frame's scene-change point. A fade transition is a
    // scene too (TransitionFade) and is passed here like any other.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }
    Scene* getNextScene() const { return m_nextScene; }

    // ---- time ----
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // Stops (starts) frame delivery; hosts read isAnimating() before calling mainLoop.
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    // Paused: actions and scheduled updates hold still, the scene still draws.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // dt of the frame being run.
    float getDeltaTime() const { return m_deltaTime; }
    unsigned getTotalFrames() const { return m_totalFrames; }
    // When positive, mainLoop() uses this dt instead of the measured frame time (headless runs).
    void setFixedDeltaTime(float dt) { m_fixedDeltaTime = dt; }

    // ---- the frame ----
    void mainLoop();
    void mainLoop(float dt);
    // Asks the application to end; the host leaves its loop when isEnded() is true.
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }

    // ---- input from the host (queued, dispatched at the start of the next frame) ----
    // Positions in surface pixels, origin top-left, y down.
    void queueTouches(int phase /* TouchPhase */, const std::vector<int>& ids,
                      const std::vector<Vec2>& pixels);
    void queueBackKey();

    // ---- services ----
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }
    Renderer* getRenderer() const { return m_renderer.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    void setClearColor(const Color4F& color) { m_clearColor = color; }

    // After a GL context loss: the renderer rebuilds its shaders and every texture is uploaded again.
    void reloadGLResources();

    // Ends the running scene and forgets every scene, action, callback and queued input
    // (tests use it to start from a clean Director).
    void reset();

private:
    Director();
    ~Director();
    void dispatchQueuedInput();
    void setNextSceneNow();
    void drawScene();
    void updateViewport();

    struct QueuedInput {
        int kind;  // 0..3 touch phases, 4 back key
        std::vector<int> ids;
        std::vector<Vec2> pixels;
    };

    Size m_frameSize;
    bool m_hasView = false;
    Size m_designSize;
    bool m_designSet = false;  // until set, the design size follows the frame size
    ResolutionPolicy m_policy = ResolutionPolicy::NoBorder;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    Rect m_viewport;

    Scene* m_runningScene = nullptr;  // retained
    Scene* m_nextScene = nullptr;     // retained
    bool m_dispatchingInput = false;  // the frame's queued input is being handed out
    bool m_sceneAskedDuringInput = false;
    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_paused = false;
    bool m_ended = false;
    float m_deltaTime = 0.f;
    float m_fixedDeltaTime = 0.f;
    unsigned m_totalFrames = 0;
    double m_lastFrameTime = -1.0;
    Color4F m_clearColor{0.f, 0.f, 0.f, 1.f};

    std::vector<QueuedInput> m_queue;
    std::vector<QueuedInput> m_dispatchingQueue;  // swapped with m_queue while it is dispatched
    std::vector<Touch> m_dispatchingTouches;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    std::unique_ptr<Renderer> m_renderer;
};

}  // namespace engine
