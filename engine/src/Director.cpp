#include "engine/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

namespace engine {

namespace {

constexpr int kBackKey = 4;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool usable(float v) {
    return std::isfinite(v) && v > 0.f;
}

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their scheduler.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      m_renderer(std::make_unique<NullRenderer>()) {
    // Room for a frame's worth of input, so that handing touches on allocates nothing.
    m_queue.reserve(16);
    m_dispatchingQueue.reserve(16);
    m_dispatchingTouches.reserve(10);
}

Director::~Director() = default;

// ---- surface and design resolution ----

void Director::setFrameSize(float widthPixels, float heightPixels) {
    if (!usable(widthPixels) || !usable(heightPixels)) {
        logError("Director: frame size %g x %g ignored", static_cast<double>(widthPixels),
                 static_cast<double>(heightPixels));
        return;
    }
    m_frameSize = Size(widthPixels, heightPixels);
    m_hasView = true;
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!usable(width) || !usable(height)) {
        logError("Director: design resolution %g x %g ignored", static_cast<double>(width),
                 static_cast<double>(height));
        return;
    }
    m_designSize = Size(width, height);
    m_designSet = true;
    m_policy = policy;
    updateViewport();
}

void Director::updateViewport() {
    if (!m_designSet) m_designSize = m_frameSize;
    const float dw = m_designSize.width, dh = m_designSize.height;
    if (!m_hasView || dw <= 0.f || dh <= 0.f) {
        m_scaleX = m_scaleY = 1.f;
        m_viewport = Rect(0.f, 0.f, dw, dh);
        return;
    }
    const float fw = m_frameSize.width, fh = m_frameSize.height;
    float sx = fw / dw, sy = fh / dh;
    switch (m_policy) {
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    // Centred on the surface; with NoBorder it reaches past the surface on one axis.
    const float vw = dw * sx, vh = dh * sy;
    m_viewport = Rect((fw - vw) * 0.5f, (fh - vh) * 0.5f, vw, vh);
}

Size Director::getVisibleSize() const {
    if (!m_hasView) return m_designSize;
    return Size(std::min(m_designSize.width, m_frameSize.width / m_scaleX),
                std::min(m_designSize.height, m_frameSize.height / m_scaleY));
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return Vec2((m_designSize.width - visible.width) * 0.5f, (m_designSize.height - visible.height) * 0.5f);
}

Vec2 Director::convertToGL(const Vec2& pixel) const {
    const float surfaceHeight = m_hasView ? m_frameSize.height : m_designSize.height;
    return Vec2((pixel.x - m_viewport.origin.x) / m_scaleX,
                (surfaceHeight - pixel.y - m_viewport.origin.y) / m_scaleY);
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logError("Director: runWithScene without a scene");
        return;
    }
    if (m_runningScene) {
        logError("Director: runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    // The first scene starts at once, so that it is running before the first frame.
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
    setNextSceneNow();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logError("Director: replaceScene without a scene");
        return;
    }
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == m_runningScene) {
        logError("Director: replaceScene with the scene that is already running; ignored");
        return;
    }
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
    // Asked for while touches are handed out: the screen that asked hears no more touches, not even
    // another finger's in the same event or frame.
    if (m_dispatchingInput) {
        m_sceneAskedDuringInput = true;
        m_touchDispatcher->stopDelivering();
    }
}

void Director::setNextSceneNow() {
    Scene* next = m_nextScene;
    m_nextScene = nullptr;
    if (!next) return;
    Scene* old = m_runningScene;
    auto* transition = dynamic_cast<TransitionScene*>(next);

    // Asking for a running transition's incoming scene early takes it over as it is.
    if (auto* running = dynamic_cast<TransitionScene*>(old); running && next == running->m_inScene) {
        running->m_finished = true;
    }
    // Fingers on the old scene are let go: its handlers hear the touches cancelled.
    m_touchDispatcher->cancelAll();
    if (old && !transition) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // A transition takes the old scene as its outgoing scene and lets it leave itself.
    if (transition) transition->setOutScene(old);
    m_runningScene = next;  // takes the reference replaceScene took
    if (old) old->release();
    if (!next->isRunning()) next->onEnter();
    next->onEnterTransitionDidFinish();
}

// ---- time ----

void Director::setAnimationInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        logError("Director: animation interval %g ignored", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void Director::startAnimation() {
    m_animating = true;
    // The time spent stopped is not a frame: the next measured dt starts from here.
    m_lastFrameTime = -1.0;
}

void Director::pause() {
    m_paused = true;
}

void Director::resume() {
    m_paused = false;
}

// ---- the frame ----

void Director::mainLoop() {
    if (!m_animating) return;
    float dt = 0.f;
    const double now = steadySeconds();
    if (m_fixedDeltaTime > 0.f) {
        dt = m_fixedDeltaTime;
    } else if (m_lastFrameTime >= 0.0) {
        dt = static_cast<float>(std::max(0.0, now - m_lastFrameTime));
    }
    m_lastFrameTime = now;
    mainLoop(dt);
}

void Director::mainLoop(float dt) {
    if (!m_animating) return;
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    m_deltaTime = dt;

    dispatchQueuedInput();
    if (!m_paused) {
        // Actions first, then the per-frame updates, which see this frame's action results.
        m_actionManager->update(dt);
        m_scheduler->update(dt);
    }
    if (m_nextScene) setNextSceneNow();
    drawScene();
    ++m_totalFrames;
    AutoreleasePool::shared().drain();
}

void Director::drawScene() {
    m_renderer->beginFrame(m_viewport, m_designSize, m_clearColor);
    if (m_runningScene) m_runningScene->visit(*m_renderer, AffineTransform::identity(), 255);
    m_renderer->endFrame();
}

// ---- input ----

void Director::queueTouches(int phase, const std::vector<int>& ids, const std::vector<Vec2>& pixels) {
    if (phase < static_cast<int>(TouchPhase::Began) || phase > static_cast<int>(TouchPhase::Cancelled)) {
        logError("Director: touch phase %d is unknown; event dropped", phase);
        return;
    }
    if (ids.size() != pixels.size()) {
        logError("Director: %zu touch ids for %zu positions; using the pairs that match", ids.size(),
                 pixels.size());
    }
    const size_t n = std::min(ids.size(), pixels.size());
    if (n == 0) return;
    QueuedInput input{phase, std::vector<int>(ids.begin(), ids.begin() + n),
                      std::vector<Vec2>(pixels.begin(), pixels.begin() + n)};
    m_queue.push_back(std::move(input));
}

void Director::queueBackKey() {
    m_queue.push_back(QueuedInput{kBackKey, {}, {}});
}

void Director::dispatchQueuedInput() {
    if (m_queue.empty()) return;
    // Input queued by a handler waits for the next frame.
    // The queue being dispatched and the one filling keep their room from frame to frame.
    std::vector<QueuedInput>& queue = m_dispatchingQueue;
    queue.swap(m_queue);
    struct ClearAfter {
        std::vector<QueuedInput>& q;
        ~ClearAfter() { q.clear(); }
    } clearAfter{queue};
    m_dispatchingInput = true;
    m_sceneAskedDuringInput = false;
    for (const QueuedInput& input : queue) {
        if (input.kind == kBackKey) {
            // A scene on its way out or in does not take the back key.
            if (m_runningScene && !dynamic_cast<TransitionScene*>(m_runningScene)) {
                m_keypadDispatcher->dispatchBackKey();
            }
            continue;
        }
        // After a screen asked for a scene change, the frame's other touches belong to a leaving scene.
        if (m_sceneAskedDuringInput) continue;
        std::vector<Touch>& touches = m_dispatchingTouches;
        touches.clear();
        for (size_t i = 0; i < input.ids.size(); ++i) {
            const Vec2& p = input.pixels[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                logError("Director: touch %d at a position that is not finite; dropped", input.ids[i]);
                continue;
            }
            Touch t;
            t.id = input.ids[i];
            t.location = convertToGL(p);
            touches.push_back(t);
        }
        if (!touches.empty()) m_touchDispatcher->dispatch(static_cast<TouchPhase>(input.kind), touches);
    }
    m_dispatchingInput = false;
    m_sceneAskedDuringInput = false;
}

// ---- services ----

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    m_renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Director::reloadGLResources() {
    TextureCache::getInstance()->reloadAllTextures();
    m_renderer->reloadResources();
}

void Director::reset() {
    m_queue.clear();
    if (m_nextScene) {
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    if (m_runningScene) {
        Scene* scene = m_runningScene;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        m_runningScene = nullptr;
        scene->release();
    }
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleEverything();
    m_touchDispatcher->reset();
    m_keypadDispatcher->removeAllDelegates();
    m_paused = false;
    m_animating = true;
    m_ended = false;
    m_deltaTime = 0.f;
    m_totalFrames = 0;
    m_lastFrameTime = -1.0;
    AutoreleasePool::shared().drain();
}

}  // namespace engine
