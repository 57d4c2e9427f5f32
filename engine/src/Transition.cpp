/*
 * Plays a scene change as a scene of its own, drawing first the outgoing scene and then the
 * incoming one under a coloured veil. update() drives it from elapsed time: at the halfway point
 * switchScenes() retires the outgoing scene and enters the incoming one, and at the end finish()
 * asks the director to put the incoming scene in the transition's place. m_switched and m_finished
 * record which scene the transition still answers for, and onExit() and cleanup() read them to
 * settle a change that was interrupted.
 */
#include "engine/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace engine {

// ---- TransitionScene ----

TransitionScene::~TransitionScene() {
    if (m_inScene) m_inScene->release();
    if (m_outScene) m_outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    Scene::init();
    if (!std::isfinite(duration) || duration < 0.f) {
        logError("Transition: duration %g is not usable; the change is immediate",
                 static_cast<double>(duration));
        duration = 0.f;
    }
    m_duration = duration;
    scene->retain();
    m_inScene = scene;
    return true;
}

void TransitionScene::setOutScene(Scene* scene) {
    // Retain comes before release so that setting the same scene again cannot drop its last
    // reference.
    if (scene) scene->retain();
    if (m_outScene) m_outScene->release();
    m_outScene = scene;
}

bool TransitionScene::isDirectorsRunningScene() const {
    return Director::getInstance()->getRunningScene() == this;
}

void TransitionScene::finish() {
    if (m_finished) return;
    Director* director = Director::getInstance();
    // Nested inside another transition (as its outgoing scene), or already replaced by a scene change
    // asked for this frame: the other change wins and this transition just stays on its last picture.
    if (!isDirectorsRunningScene()) return;
    if (director->getNextScene() && director->getNextScene() != m_inScene) return;
    // Set before the hand-over: onExit() and cleanup() then leave the incoming scene running. The
    // early returns above leave it false, so update() tries again next frame.
    m_finished = true;
    director->replaceScene(m_inScene);
}

// ---- TransitionFade ----

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        logError("TransitionFade: no incoming scene");
        return nullptr;
    }
    auto* transition = new TransitionFade();
    transition->initWithDuration(duration, scene, color);
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    TransitionScene::initWithDuration(duration, scene);
    const Size win = Director::getInstance()->getWinSize();
    m_veil = LayerColor::create(Color4B(color.r, color.g, color.b, 0), win.width, win.height);
    addChild(m_veil);
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // Touches are switched off only by the transition the director itself runs, and onExit()
    // switches them on under the same test.
    if (isDirectorsRunningScene()) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        touches->cancelAll();
        touches->setDispatchEvents(false);
    }
    if (m_outScene && m_outScene != m_inScene) m_outScene->onExitTransitionDidStart();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    m_elapsed += dt;
    // The switch is tested before the end, so one long frame can do both: with duration 1 and a
    // first dt of 1.2, the scenes switch and finish() runs in the same call.
    if (!m_switched && m_elapsed >= m_duration * 0.5f) switchScenes();
    m_veil->setOpacity(getVeilOpacity());
    if (m_elapsed >= m_duration) finish();
}

uint8_t TransitionFade::getVeilOpacity() const {
    const float half = m_duration * 0.5f;
    float level;
    // A zero duration has no ramp to divide by: the veil is full until the switch and gone after
    // it.
    if (half <= 0.f) {
        level = m_switched ? 0.f : 1.f;
    } else if (!m_switched) {
        level = m_elapsed / half;
    } else {
        // With duration 2 and 1.5 elapsed, half is 1 and level is 0.5, giving opacity 128.
        level = 1.f - (m_elapsed - half) / half;
    }
    level = std::min(1.f, std::max(0.f, level));
    return static_cast<uint8_t>(std::lround(level * 255.f));
}

void TransitionFade::switchScenes() {
    m_switched = true;
    // When both scenes are the same object it must not be exited or cleaned up, as it goes on
    // being shown.
    if (m_outScene && m_outScene != m_inScene) {
        if (m_outScene->isRunning()) m_outScene->onExit();
        m_outScene->cleanup();
        setOutScene(nullptr);  // no longer shown: let it go now
    }
    if (!m_inScene->isRunning()) m_inScene->onEnter();
}

void TransitionFade::onExit() {
    if (isDirectorsRunningScene()) Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    // Interrupted by another scene change: the scene this transition still holds leaves with it.
    if (!m_switched && m_outScene && m_outScene->isRunning()) m_outScene->onExit();
    if (m_switched && !m_finished && m_inScene->isRunning()) m_inScene->onExit();
    Scene::onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (!m_switched && m_outScene) m_outScene->cleanup();
    if (m_switched && !m_finished) m_inScene->cleanup();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!m_visible) return;
    Scene* shown = m_switched ? m_inScene : m_outScene;
    if (shown) shown->visit(renderer, parentToWorld, parentOpacity);
    Scene::visit(renderer, parentToWorld, parentOpacity);  // the veil
}

}  // namespace engine
