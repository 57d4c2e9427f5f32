// The interval base class and the simple interval actions (move, scale, rotate, jump, fade,
// tint, blink, delay).

#include <algorithm>
#include <cmath>

#include "ActionsInternal.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

using actions_detail::autoreleased;
using actions_detail::safeDuration;
using actions_detail::safeValue;

namespace {

// Each coordinate is checked on its own, so (NaN, 5) becomes (0, 5) and the good half is kept.
Vec2 safeVec(const Vec2& v, const char* what) {
    return {safeValue(v.x, 0.f, what), safeValue(v.y, 0.f, what)};
}

// The height of hop number floor(t * jumps) at t, a parabola from 0 up to `height` and back.
float hopHeight(float t, float height, unsigned jumps) {
    // No jumps means no hop, so the jump actions then move in a straight line.
    if (jumps == 0) return 0.f;
    // With 2 jumps, t = 0.25 gives phase 0.5 and frac 0.5, so the result is height * 4 * 0.25, the
    // full height at the top of the first hop. At t = 0.5 the phase is 1 and frac 0, back on the
    // ground between the hops.
    float phase = t * static_cast<float>(jumps);
    float frac = phase - std::floor(phase);
    // A t beyond the end, such as 1.1, would otherwise begin another hop after the last one.
    if (t >= 1.f) frac = 0.f;
    return height * 4.f * frac * (1.f - frac);
}

// The sum is done in float because `to` may be below `from`. Clamping before the cast keeps a t
// outside 0..1 from wrapping round the byte, and rounding gives 128 halfway from 0 to 255.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
}

void applyScale(Node* target, float sx, float sy) {
    if (sx == sy) {
        target->setScale(sx);
    } else {
        target->setScaleX(sx);
        target->setScaleY(sy);
    }
}

}  // namespace

// ---- ActionInterval ----

ActionInterval::ActionInterval(float duration) {
    // Taken as it is: the create functions below clean the duration with safeDuration first, and
    // clone and reverse pass on the stored one.
    m_duration = duration;
}

// An action that was never started is not done, even with a duration of 0. The epsilon test
// mirrors the one in step(), so the step that makes this true is also the one that passes t = 1 to
// update().
bool ActionInterval::isDone() const {
    return m_started && (m_stopped || m_elapsed + kActionTimeEpsilon >= m_duration);
}

// Resetting the clock and both flags lets the same action be run again after it finished or was
// stopped.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_started = true;
    m_stopped = false;
}

void ActionInterval::stop() {
    // Makes isDone() true however little time has passed.
    m_stopped = true;
    FiniteTimeAction::stop();
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    // Stays 1 for a zero duration, which skips the division below and goes straight to the end
    // state.
    float t = 1.f;
    // Within an epsilon of the end t is exactly 1, not nearly 1. The updates that compare t == 1.f
    // to set their exact end value depend on this.
    if (m_duration > 0.f && m_elapsed + kActionTimeEpsilon < m_duration) {
        // With a duration of 2 and 0.5 elapsed, t is 0.25. The lower bound keeps t at 0 if
        // negative steps take the elapsed time below zero.
        t = std::max(0.f, static_cast<float>(m_elapsed / m_duration));
    }
    update(t);
}

// ---- MoveBy / MoveTo ----

MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), m_delta(delta) {}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(safeDuration(duration, "MoveBy"), safeVec(delta, "MoveBy")));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal to the current position, so the first update sees no outside movement.
    m_start = m_previous = target->getPosition();
}

// Works relative to the target, so other movement adds up with this one. From (0, 0) with delta
// (100, 0) the target is at (50, 0) at t = 0.5; if something then pushes it to (50, 10), the start
// becomes (0, 10) and the move ends at (100, 10).
void MoveBy::update(float t) {
    if (!m_target) return;
    // Whatever moved the target since our last update moves our start along with it.
    m_start += m_target->getPosition() - m_previous;
    Vec2 p = m_start + m_delta * t;
    m_target->setPosition(p);
    // Must be the position just set, as the next update measures outside movement against it.
    m_previous = p;
}

// Copies the settings but no progress: the start is read again when the copy is started.
MoveBy* MoveBy::clone() const {
    return autoreleased(new MoveBy(m_duration, m_delta));
}
MoveBy* MoveBy::reverse() const {
    return autoreleased(new MoveBy(m_duration, -m_delta));
}

MoveTo::MoveTo(float duration, const Vec2& position) : ActionInterval(duration), m_end(position) {}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(safeDuration(duration, "MoveTo"), safeVec(position, "MoveTo")));
}

// The start is read here and not in create(), so the action sets off from wherever the target is
// when its turn comes.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // At the end the stored position is used directly, because start + (end - start) can miss it
    // by a rounding error. Unlike MoveBy, each update overwrites what others did to the position.
    m_target->setPosition(t == 1.f ? m_end : m_start + (m_end - m_start) * t);
}

MoveTo* MoveTo::clone() const {
    return autoreleased(new MoveTo(m_duration, m_end));
}

// ---- ScaleTo / ScaleBy ----

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), m_endX(scaleX), m_endY(scaleY) {}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

// Factors that are not finite become 1, the natural size, since 0 would make the target vanish.
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(safeDuration(duration, "ScaleTo"), safeValue(scaleX, 1.f, "ScaleTo"),
                                    safeValue(scaleY, 1.f, "ScaleTo")));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    // Sets the exact end scale, free of rounding from the interpolation.
    if (t == 1.f) {
        applyScale(m_target, m_endX, m_endY);
    } else {
        applyScale(m_target, m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
    }
}

ScaleTo* ScaleTo::clone() const {
    return autoreleased(new ScaleTo(m_duration, m_endX, m_endY));
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ActionInterval(duration), m_factorX(factorX), m_factorY(factorY) {}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(safeDuration(duration, "ScaleBy"), safeValue(scaleX, 1.f, "ScaleBy"),
                                    safeValue(scaleY, 1.f, "ScaleBy")));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!m_target) return;
    // The goal depends on the scale found at the start: from 2 with factor 3 it is 6, and halfway
    // the scale is 4. Changes made by others in between are overwritten.
    float endX = m_startX * m_factorX;
    float endY = m_startY * m_factorY;
    applyScale(m_target, m_startX + (endX - m_startX) * t, m_startY + (endY - m_startY) * t);
}

ScaleBy* ScaleBy::clone() const {
    return autoreleased(new ScaleBy(m_duration, m_factorX, m_factorY));
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 cannot be undone, so there is no reverse action and callers must be ready for
    // null.
    if (m_factorX == 0.f || m_factorY == 0.f) return nullptr;
    // The reciprocal undoes the scaling: a factor of 4 is reversed by 0.25.
    return autoreleased(new ScaleBy(m_duration, 1.f / m_factorX, 1.f / m_factorY));
}

// ---- RotateTo / RotateBy ----

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(
        new RotateTo(safeDuration(duration, "RotateTo"), safeValue(degrees, 0.f, "RotateTo")));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // The short way round: a difference in (-180, 180].
    float diff = std::fmod(m_end - m_start, 360.f);
    // fmod leaves a value between -360 and 360, so one correction is enough. From 350 to 10 the
    // difference is -340, which becomes 20; from 10 to 350 it is 340, which becomes -20. Exactly
    // -180 turns into 180.
    if (diff > 180.f) diff -= 360.f;
    if (diff <= -180.f) diff += 360.f;
    m_diff = diff;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // At the end the angle is the one asked for, not an equivalent one a turn away.
    m_target->setRotation(t == 1.f ? m_end : m_start + m_diff * t);
}

RotateTo* RotateTo::clone() const {
    return autoreleased(new RotateTo(m_duration, m_end));
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), m_angle(degrees) {}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(
        new RotateBy(safeDuration(duration, "RotateBy"), safeValue(degrees, 0.f, "RotateBy")));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getRotation();
}

// Follows outside rotation the way MoveBy follows outside movement. The angle is not reduced to
// one turn, so 720 degrees really spins twice.
void RotateBy::update(float t) {
    if (!m_target) return;
    m_start += m_target->getRotation() - m_previous;
    float r = m_start + m_angle * t;
    m_target->setRotation(r);
    m_previous = r;
}

RotateBy* RotateBy::clone() const {
    return autoreleased(new RotateBy(m_duration, m_angle));
}
RotateBy* RotateBy::reverse() const {
    return autoreleased(new RotateBy(m_duration, -m_angle));
}

// ---- JumpBy / JumpTo ----

JumpBy::JumpBy(float duration, const Vec2& delta, float height, unsigned jumps)
    : ActionInterval(duration), m_delta(delta), m_height(height), m_jumps(jumps) {}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    return autoreleased(new JumpBy(safeDuration(duration, "JumpBy"), safeVec(delta, "JumpBy"),
                                   safeValue(height, 0.f, "JumpBy"), jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    m_start += m_target->getPosition() - m_previous;
    // The hop is added on top of the straight path and never goes into m_start, so it leaves no
    // trace once the target lands.
    Vec2 p = m_start + m_delta * t + Vec2(0.f, hopHeight(t, m_height, m_jumps));
    m_target->setPosition(p);
    // Includes the hop height; without it the next update would take the hop for an outside move
    // and add it to the start for good.
    m_previous = p;
}

JumpBy* JumpBy::clone() const {
    return autoreleased(new JumpBy(m_duration, m_delta, m_height, m_jumps));
}

// The height keeps its sign, so the way back hops upwards too.
JumpBy* JumpBy::reverse() const {
    return autoreleased(new JumpBy(m_duration, -m_delta, m_height, m_jumps));
}

JumpTo::JumpTo(float duration, const Vec2& position, float height, unsigned jumps)
    : ActionInterval(duration), m_end(position), m_height(height), m_jumps(jumps) {}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
    return autoreleased(new JumpTo(safeDuration(duration, "JumpTo"), safeVec(position, "JumpTo"),
                                   safeValue(height, 0.f, "JumpTo"), jumps));
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpTo::update(float t) {
    if (!m_target) return;
    // Lands on the exact end position, with neither hop nor rounding left over.
    if (t == 1.f) {
        m_target->setPosition(m_end);
        return;
    }
    m_target->setPosition(m_start + (m_end - m_start) * t + Vec2(0.f, hopHeight(t, m_height, m_jumps)));
}

JumpTo* JumpTo::clone() const {
    return autoreleased(new JumpTo(m_duration, m_end, m_height, m_jumps));
}

// ---- FadeTo / FadeIn / FadeOut / TintTo ----

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}

// Any byte is a valid opacity, so just the duration needs checking.
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(safeDuration(duration, "FadeTo"), opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // Clamping t as well as the byte stops an overshoot at the end value: from 0 to 100, t = 1.1
    // would otherwise give 110.
    m_target->setOpacity(lerpByte(m_start, m_end, std::clamp(t, 0.f, 1.f)));
}

FadeTo* FadeTo::clone() const {
    return autoreleased(new FadeTo(m_duration, m_end));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(safeDuration(duration, "FadeIn")));
}
FadeIn* FadeIn::clone() const {
    return autoreleased(new FadeIn(m_duration));
}
// The opposite of fading in is a FadeOut, hence the common base FadeTo as return type.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(safeDuration(duration, "FadeOut")));
}
FadeOut* FadeOut::clone() const {
    return autoreleased(new FadeOut(m_duration));
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

TintTo::TintTo(float duration, const Color3B& color) : ActionInterval(duration), m_end(color) {}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(safeDuration(duration, "TintTo"), color));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    // One clamped t serves the three channels, so they reach their end values together.
    float c = std::clamp(t, 0.f, 1.f);
    m_target->setColor(Color3B(lerpByte(m_start.r, m_end.r, c), lerpByte(m_start.g, m_end.g, c),
                               lerpByte(m_start.b, m_end.b, c)));
}

TintTo* TintTo::clone() const {
    return autoreleased(new TintTo(m_duration, m_end));
}

// ---- Blink ----

Blink::Blink(float duration, unsigned times) : ActionInterval(duration), m_times(times) {}

Blink* Blink::create(float duration, unsigned times) {
    return autoreleased(new Blink(safeDuration(duration, "Blink"), times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

// Stopping in a hidden half would otherwise leave the target invisible, so the visibility seen at
// the start is put back first.
void Blink::stop() {
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!m_target) return;
    // Ends in the original state, and also keeps a count of 0 away from the division below.
    if (t >= 1.f || m_times == 0) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    float slice = 1.f / static_cast<float>(m_times);
    float m = std::fmod(std::max(t, 0.f), slice);
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5, so the target is hidden up to t = 0.25, shown until 0.5, then hidden again. It is shown
    // in these halves even if it was invisible before the start.
    m_target->setVisible(m > slice / 2.f);
}

Blink* Blink::clone() const {
    return autoreleased(new Blink(m_duration, m_times));
}
Blink* Blink::reverse() const {
    return clone();
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(safeDuration(duration, "DelayTime")));
}
DelayTime* DelayTime::clone() const {
    return autoreleased(new DelayTime(m_duration));
}
// Waiting is the same in both directions, so a copy will do.
DelayTime* DelayTime::reverse() const {
    return clone();
}

}  // namespace engine
