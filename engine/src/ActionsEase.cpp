// Easing curves wrapped around interval actions.

#include <cmath>

#include "ActionsInternal.h"
#include "engine/Actions.h"
#include "engine/Log.h"

namespace engine {

using actions_detail::autoreleased;
using actions_detail::safeValue;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

// An ease may have no inner action, and its clone then has none either.
ActionInterval* cloneOrNull(const ActionInterval* a) {
    return a ? a->clone() : nullptr;
}

// The reversed inner action, or nullptr when there is an inner action that cannot be reversed.
bool reverseInner(const ActionInterval* inner, ActionInterval*& out) {
    // Without an inner action the result is true with out null, and the caller builds an equally
    // empty reversed ease.
    out = nullptr;
    if (!inner) return true;
    out = inner->reverse();
    return out != nullptr;
}

// Subtracting 1 and dividing by 1023, which is 2^10 - 1, pins the ends: 0 gives 0 and 1 gives 1.
// Halfway it is only 31 / 1023, about 0.03.
float expIn(float t) {
    return (std::exp2(10.f * t) - 1.f) / 1023.f;
}

// A rate of 0 or less becomes 1, which makes the power curves linear. EaseOut divides by the rate,
// so 0 must not get through.
float safeRate(float rate, const char* what) {
    rate = safeValue(rate, 1.f, what);
    if (rate <= 0.f) {
        logError("%s: rate %f must be positive, using 1", what, rate);
        return 1.f;
    }
    return rate;
}

}  // namespace

// ---- ActionEase ----

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0.f), m_inner(inner) {
    // The duration is taken from the inner action, so easing changes the pace within the run but
    // not its length.
    if (m_inner) m_inner->retain();
}

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

// The inner action starts and stops with the wrapper but is moved only through update(), not
// step(), so the wrapper's clock is the one that counts.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) {
        m_innerRunning = true;
        m_inner->startWithTarget(target);
    }
}

// The flag lets stop() reach the inner action once per start, and not at all if it never started.
void ActionEase::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!m_target || !m_inner) return;
    // The ends are exact whatever the curve's rounding, so composites inside finish.
    if (t >= 1.f) {
        m_inner->update(1.f);
    } else if (t <= 0.f) {
        m_inner->update(0.f);
    } else {
        // The eased value is passed on unclamped, so the back curves can drive the inner action
        // below 0 or above 1 on the way.
        m_inner->update(ease(t));
    }
}

// Stores the rate unchecked: create() passes it through safeRate first, and clone() hands over a
// rate already held.
EaseRateAction::EaseRateAction(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}

// Takes effect at the next update; changing it mid-run can make the progress jump, as the curve is
// evaluated afresh from t.
void EaseRateAction::setRate(float rate) {
    m_rate = safeRate(rate, "Ease");
}

// ---- rate curves ----

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return autoreleased(new EaseIn(inner, safeRate(rate, "EaseIn")));
}
// With rate 2, t = 0.5 gives 0.25: a slow start and a fast end. A rate below 1 bends the curve the
// other way.
float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}
EaseIn* EaseIn::clone() const {
    return autoreleased(new EaseIn(cloneOrNull(m_inner), m_rate));
}
// Reversing swaps the curve for its partner and keeps the rate, so a slow start becomes a slow
// end.
ActionInterval* EaseIn::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseOut::create(r, m_rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return autoreleased(new EaseOut(inner, safeRate(rate, "EaseOut")));
}
// The inverse function of EaseIn at the same rate: with rate 2, 0.25 gives 0.5.
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / m_rate);
}
EaseOut* EaseOut::clone() const {
    return autoreleased(new EaseOut(cloneOrNull(m_inner), m_rate));
}
ActionInterval* EaseOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseIn::create(r, m_rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return autoreleased(new EaseInOut(inner, safeRate(rate, "EaseInOut")));
}
// Two half-size power curves that meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and
// t = 0.75 gives 1 - 0.125 = 0.875.
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, m_rate);
    return 1.f - 0.5f * std::pow(2.f - t, m_rate);
}
EaseInOut* EaseInOut::clone() const {
    return autoreleased(new EaseInOut(cloneOrNull(m_inner), m_rate));
}
// The curve is symmetric about its middle, so it serves as its own partner and only the inner
// action is reversed.
ActionInterval* EaseInOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseInOut::create(r, m_rate) : nullptr;
}

// ---- exponential ----

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    return autoreleased(new EaseExponentialIn(inner));
}
float EaseExponentialIn::ease(float t) const {
    return expIn(t);
}
EaseExponentialIn* EaseExponentialIn::clone() const {
    return autoreleased(new EaseExponentialIn(cloneOrNull(m_inner)));
}
ActionInterval* EaseExponentialIn::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseExponentialOut::create(r) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    return autoreleased(new EaseExponentialOut(inner));
}
// EaseExponentialIn turned about the middle: t = 0.5 gives about 0.97, so most of the way is
// covered early.
float EaseExponentialOut::ease(float t) const {
    return 1.f - expIn(1.f - t);
}
EaseExponentialOut* EaseExponentialOut::clone() const {
    return autoreleased(new EaseExponentialOut(cloneOrNull(m_inner)));
}
ActionInterval* EaseExponentialOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseExponentialIn::create(r) : nullptr;
}

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* inner) {
    return autoreleased(new EaseExponentialInOut(inner));
}
// Each half squeezes a whole exponential curve into half the time and half the range. Both give
// 0.5 at t = 0.5, so there is no jump where they join.
float EaseExponentialInOut::ease(float t) const {
    if (t < 0.5f) return 0.5f * expIn(2.f * t);
    return 1.f - 0.5f * expIn(2.f - 2.f * t);
}
EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return autoreleased(new EaseExponentialInOut(cloneOrNull(m_inner)));
}
ActionInterval* EaseExponentialInOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseExponentialInOut::create(r) : nullptr;
}

// ---- sine ----

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    return autoreleased(new EaseSineIn(inner));
}
// A quarter of a cosine wave, from 0 to 1; t = 0.5 gives about 0.29.
float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * kPi / 2.f);
}
EaseSineIn* EaseSineIn::clone() const {
    return autoreleased(new EaseSineIn(cloneOrNull(m_inner)));
}
ActionInterval* EaseSineIn::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseSineOut::create(r) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return autoreleased(new EaseSineOut(inner));
}
// A quarter of a sine wave, fast first and then levelling off; t = 0.5 gives about 0.71.
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2.f);
}
EaseSineOut* EaseSineOut::clone() const {
    return autoreleased(new EaseSineOut(cloneOrNull(m_inner)));
}
ActionInterval* EaseSineOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseSineIn::create(r) : nullptr;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
    return autoreleased(new EaseSineInOut(inner));
}
// Half a cosine wave, flat at both ends: t = 0.25 gives about 0.15 and t = 0.5 gives 0.5.
float EaseSineInOut::ease(float t) const {
    return 0.5f * (1.f - std::cos(t * kPi));
}
EaseSineInOut* EaseSineInOut::clone() const {
    return autoreleased(new EaseSineInOut(cloneOrNull(m_inner)));
}
ActionInterval* EaseSineInOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseSineInOut::create(r) : nullptr;
}

// ---- back ----

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return autoreleased(new EaseBackIn(inner));
}
// The bracket is negative until t is about 0.63, so the value first dips below 0: t = 0.5 gives
// about -0.088. At t = 1 the bracket is 1 and the curve ends on 1.
float EaseBackIn::ease(float t) const {
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}
EaseBackIn* EaseBackIn::clone() const {
    return autoreleased(new EaseBackIn(cloneOrNull(m_inner)));
}
ActionInterval* EaseBackIn::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseBackOut::create(r) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return autoreleased(new EaseBackOut(inner));
}
// Shifting t to the range -1 to 0 turns EaseBackIn about the middle, so the curve passes 1 and
// comes back: t = 0.5 gives about 1.088.
float EaseBackOut::ease(float t) const {
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}
EaseBackOut* EaseBackOut::clone() const {
    return autoreleased(new EaseBackOut(cloneOrNull(m_inner)));
}
// The overshoot at the end becomes a dip at the start, as the partner curve mirrors this one.
ActionInterval* EaseBackOut::reverse() const {
    ActionInterval* r;
    return reverseInner(m_inner, r) ? EaseBackIn::create(r) : nullptr;
}

}  // namespace engine
