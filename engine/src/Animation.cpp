/*
 * Holds frame animations, a cache of them by name, and the action that plays one on a sprite. An
 * Animation is a list of frames with delays in units, plus the seconds per unit and a loop count.
 * Animate takes its duration from that at construction, works out frame start times when it is
 * started, and on each update turns t into a loop and a frame to display. Cache and action each
 * hold their own reference to the animation, taken with retain and given back with release.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "ActionsInternal.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

using actions_detail::autoreleased;
using actions_detail::clamp01;

// ---- Animation ----

Animation* Animation::create() {
    return autoreleased(new Animation());
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) {
        if (f) a->addSpriteFrame(f);
    }
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           unsigned loops) {
    Animation* a = create();
    // A name that is not found is logged and left out, so the animation can end up with fewer
    // frames than names.
    for (const std::string& name : names) a->addSpriteFrameWithName(name);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    // A delay of 0 is accepted: the next frame then starts at the same moment, and Animate::update
    // picks the later of the two.
    if (!std::isfinite(delayUnits) || delayUnits < 0.f) {
        logError("Animation: frame delay of %f units is not usable, using 1", delayUnits);
        delayUnits = 1.f;
    }
    m_frames.push_back(AnimationFrame{RefPtr<SpriteFrame>(frame), delayUnits});
}

bool Animation::addSpriteFrameWithName(const std::string& name, float delayUnits) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        logError("Animation: no sprite frame named %s", name.c_str());
        return false;
    }
    addSpriteFrame(frame, delayUnits);
    return true;
}

void Animation::setDelayPerUnit(float seconds) {
    m_delayPerUnit = actions_detail::safeDuration(seconds, "Animation");
}

float Animation::getTotalDelayUnits() const {
    float units = 0.f;
    for (const AnimationFrame& f : m_frames) units += f.delayUnits;
    return units;
}

// Units times seconds per unit times loops: delays of 1, 2 and 1 units at 0.5 seconds, looped 3
// times, last 6 seconds.
float Animation::getDuration() const {
    return getTotalDelayUnits() * m_delayPerUnit * static_cast<float>(m_loops);
}

Animation* Animation::clone() const {
    Animation* a = create();
    // The copy gets its own list of frames and delays, but both lists point to the same
    // SpriteFrame objects.
    a->m_frames = m_frames;
    a->m_delayPerUnit = m_delayPerUnit;
    a->m_loops = m_loops;
    a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

// ---- AnimationCache ----

AnimationCache* AnimationCache::getInstance() {
    // Lives as long as the process, like the other caches; never torn down at exit.
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

AnimationCache::~AnimationCache() {
    removeAllAnimations();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot destroy it in between.
    animation->retain();
    auto it = m_animations.find(name);
    if (it != m_animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        m_animations.emplace(name, animation);
    }
}

// The pointer is borrowed: the cache keeps its reference, so a caller who needs the animation
// beyond its removal must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) return;
    Animation* a = it->second;
    // Erased before the release, so the map never holds a pointer to a destroyed animation.
    m_animations.erase(it);
    a->release();
}

void AnimationCache::removeAllAnimations() {
    std::map<std::string, Animation*> all;
    // The map is emptied before anything is released, so code run by a destructor finds the cache
    // already empty.
    all.swap(m_animations);
    for (auto& entry : all) entry.second->release();
}

// ---- Animate ----

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), m_animation(animation) {
    m_animation->retain();
    m_frameStarts.reserve(m_animation->getFrames().size());  // so that starting it allocates nothing
}

Animate::~Animate() {
    if (m_originalFrame) m_originalFrame->release();
    m_animation->release();
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logError("Animate: no animation, using an empty one");
        // An empty animation has duration 0, so the action ends at its first step and shows
        // nothing.
        animation = Animation::create();
    }
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    // The flag limits the message to once per action, however often it is restarted. The action
    // still runs for its full time.
    if (!m_sprite && !m_warnedNotSprite) {
        m_warnedNotSprite = true;
        logError("Animate: the target is not a sprite; no frames are shown");
    }
    // Frame start times within one loop, from the delays as they are now.
    const float unit = m_animation->getDelayPerUnit();
    m_frameStarts.clear();
    float at = 0.f;
    for (const AnimationFrame& f : m_animation->getFrames()) {
        // Delays of 1, 2 and 1 units at 0.5 seconds give starts of 0, 0.5 and 1.5 and a loop of 2
        // seconds.
        m_frameStarts.push_back(at);
        at += f.delayUnits * unit;
    }
    m_loopDuration = at;
    // -1 matches no frame, so the first update displays one even if it is frame 0.
    m_currentFrame = -1;
    m_currentLoop = -1;
    // A restart without a stop in between may still hold the frame from the last run.
    if (m_originalFrame) {
        m_originalFrame->release();
        m_originalFrame = nullptr;
    }
    if (m_sprite && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = m_sprite->getDisplayFrame();
        // Held until stop(), because the sprite may drop its own reference once other frames are
        // shown.
        if (m_originalFrame) m_originalFrame->retain();
    }
}

void Animate::stop() {
    // The restore setting is read again here, so switching it off while the action runs leaves the
    // last frame showing.
    if (m_sprite && m_target && m_originalFrame && m_animation->getRestoreOriginalFrame()) {
        m_sprite->setDisplayFrame(m_originalFrame);
    }
    if (m_originalFrame) {
        m_originalFrame->release();
        m_originalFrame = nullptr;
    }
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!m_target || !m_sprite) return;
    const std::vector<AnimationFrame>& frames = m_animation->getFrames();
    if (frames.empty()) return;
    const unsigned loops = m_animation->getLoops();
    long loop = 0;
    // The last frame is the answer at t = 1 and for loops that take no time.
    int index = static_cast<int>(frames.size()) - 1;
    if (t < 1.f && m_loopDuration > 0.f) {
        // Seconds into the whole animation, then into the current loop.
        const float total = clamp01(t) * m_loopDuration * static_cast<float>(loops);
        // With loops of 2 seconds played 3 times, t = 0.5 gives total 3, loop 1 and 1 second into
        // it; with frame starts 0, 0.5 and 1.5 that is frame 1. The epsilon keeps a rounding error
        // from holding back a loop or frame that is due.
        loop = static_cast<long>(std::floor((total + kActionTimeEpsilon) / m_loopDuration));
        if (loop >= static_cast<long>(loops)) loop = static_cast<long>(loops) - 1;
        const float inLoop = total - static_cast<float>(loop) * m_loopDuration;
        index = 0;
        for (size_t i = 1; i < m_frameStarts.size(); ++i) {
            if (inLoop + kActionTimeEpsilon >= m_frameStarts[i]) index = static_cast<int>(i);
        }
    } else {
        loop = static_cast<long>(loops) - 1;
    }
    // The sprite is touched when the frame or the loop changes, not at each step.
    if (index == m_currentFrame && loop == m_currentLoop) return;
    m_currentFrame = index;
    m_currentLoop = loop;
    m_sprite->setDisplayFrame(frames[static_cast<size_t>(index)].frame.get());
}

Animate* Animate::clone() const {
    // The copy plays its own Animation, so later changes to one do not reach the other.
    return autoreleased(new Animate(m_animation->clone()));
}

Animate* Animate::reverse() const {
    Animation* a = Animation::create();
    const std::vector<AnimationFrame>& frames = m_animation->getFrames();
    // Each frame keeps its own delay while the order is turned round.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        a->addSpriteFrame(it->frame.get(), it->delayUnits);
    a->setDelayPerUnit(m_animation->getDelayPerUnit());
    a->setLoops(m_animation->getLoops());
    a->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return autoreleased(new Animate(a));
}

}  // namespace engine
