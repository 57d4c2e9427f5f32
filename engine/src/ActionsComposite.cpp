// Composition: sequence, spawn, repeat, repeat forever and speed.
//
// Parts are driven through update(t). Whenever a part's time is up it gets update(1) and stop()
// before the next one starts, in the same frame; so however long a frame is, every part starts,
// reaches its end and stops in order. After each part's update the composite checks whether it
// was itself stopped meanwhile (a callback that stopped the node's actions or removed the node),
// and if so does nothing more.

#include <cmath>

#include "ActionsInternal.h"
#include "engine/Actions.h"
#include "engine/Log.h"

namespace engine {

using actions_detail::autoreleased;
using actions_detail::clamp01;

namespace {

// Null parts are dropped and the order kept, so {a, null, b} plays a, then b. The constructors
// retain each part without a check and depend on this; a list of nulls gives an empty composite of
// duration 0.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (a) out.push_back(a);
    }
    return out;
}

// Reversed parts in the given order; false when one cannot be reversed.
bool reverseAll(const std::vector<FiniteTimeAction*>& actions, std::vector<FiniteTimeAction*>& out) {
    out.clear();
    for (FiniteTimeAction* a : actions) {
        FiniteTimeAction* r = a->reverse();
        // out then holds only the parts reversed so far; the callers return null and do not use
        // it.
        if (!r) return false;
        out.push_back(r);
    }
    return true;
}

// Parts are copied too, since each holds its own run state, such as m_current in a Sequence; a
// composite and its clone could not run at once on shared parts.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) out.push_back(a->clone());
    return out;
}

// More rounds than this in one step means a nearly zero-length action in a huge step.
constexpr int kMaxRoundsPerStep = 100000;

}  // namespace

// ---- Sequence ----

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0.f), m_actions(actions) {
    // m_ends holds running totals, so part i lasts from m_ends[i - 1] to m_ends[i]: durations 1, 2
    // and 0.5 give 1, 3 and 3.5. Durations are read once, here; a part that changes its duration
    // later does not move these limits.
    float total = 0.f;
    for (FiniteTimeAction* a : m_actions) {
        a->retain();
        total += a->getDuration();
        m_ends.push_back(total);
    }
    m_duration = total;
}

// Balances the retain in the constructor, which keeps the parts alive for as long as the sequence.
Sequence::~Sequence() {
    for (FiniteTimeAction* a : m_actions) a->release();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(withoutNulls(actions)));
}

Sequence* Sequence::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

// No part starts here. update() starts each one when its turn comes, so a part that reads the
// target's state at its start sees what the earlier parts left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentRunning = false;
}

// Only the part in progress is stopped: earlier ones were stopped by update() and later ones never
// started. The flag is cleared first, so a nested stop() does not stop the part twice. After the
// last part m_current equals the size, hence the range check.
void Sequence::stop() {
    if (m_currentRunning && m_current < m_actions.size()) {
        m_currentRunning = false;
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!m_target) return;
    // At the end every remaining part is finished whatever rounding did to m_ends.
    const bool finishing = t >= 1.f;
    // Turns the fraction back into seconds. With parts of 1 s and 3 s, t = 0.5 gives now = 2: the
    // first part gets update(1) and stop(), and the second starts and gets (2 - 1) / 3, about
    // 0.33.
    const float now = clamp01(t) * m_duration;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* part = m_actions[m_current];
        if (!m_currentRunning) {
            m_currentRunning = true;
            part->startWithTarget(m_target);
        }
        const float begin = m_current == 0 ? 0.f : m_ends[m_current - 1];
        const float end = m_ends[m_current];
        // The small tolerance keeps rounding from holding a part open for one more frame. A part
        // of length 0 ends here in the same pass that starts it.
        if (finishing || now + kActionTimeEpsilon >= end) {
            part->update(1.f);
            // A null target means stop() ran inside the part's update and has already stopped the
            // part; going on would stop it again and start the next one.
            if (!m_target) return;
            m_currentRunning = false;
            part->stop();
            ++m_current;
            continue;
        }
        const float length = end - begin;
        // The previous part may have ended a hair early through the tolerance, which leaves now
        // just below begin; clamp01 turns that into 0.
        part->update(length > 0.f ? clamp01((now - begin) / length) : 1.f);
        return;
    }
}

Sequence* Sequence::clone() const {
    return autoreleased(new Sequence(cloneAll(m_actions)));
}

// Reverses both the order and each part, so A, B becomes reversed B, reversed A. One part that
// cannot be reversed makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    std::vector<FiniteTimeAction*> backwards(m_actions.rbegin(), m_actions.rend());
    if (!reverseAll(backwards, reversed)) return nullptr;
    return autoreleased(new Sequence(reversed));
}

// ---- Spawn ----

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0.f), m_actions(actions), m_running(actions.size(), false) {
    // The parts run side by side, so the longest sets the duration: 1 s and 3 s give 3 s.
    float longest = 0.f;
    for (FiniteTimeAction* a : m_actions) {
        a->retain();
        if (a->getDuration() > longest) longest = a->getDuration();
    }
    m_duration = longest;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : m_actions) a->release();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(withoutNulls(actions)));
}

Spawn* Spawn::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

// Every part starts here, before any of them is updated, unlike in Sequence, where a part waits
// for its turn.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_running[i] = true;
        m_actions[i]->startWithTarget(target);
    }
}

// Parts that ended earlier were stopped by update() and have their flag cleared, so each gets one
// stop() per start.
void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_running[i]) {
            m_running[i] = false;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!m_target) return;
    const bool finishing = t >= 1.f;
    // With parts of 1 s and 3 s, t = 0.5 gives now = 1.5: the first is finished and stopped, the
    // second gets 1.5 / 3 = 0.5. On later frames the first is skipped by its flag.
    const float now = clamp01(t) * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i]) continue;
        FiniteTimeAction* part = m_actions[i];
        const float length = part->getDuration();
        if (finishing || now + kActionTimeEpsilon >= length) {
            part->update(1.f);
            if (!m_target) return;
            m_running[i] = false;
            part->stop();
        } else {
            part->update(length > 0.f ? clamp01(now / length) : 1.f);
            // Needed in this branch too, because the loop goes on to the other parts, which stop()
            // has already stopped.
            if (!m_target) return;
        }
    }
}

Spawn* Spawn::clone() const {
    return autoreleased(new Spawn(cloneAll(m_actions)));
}

// The order is kept because all parts start together; a shorter part also starts at 0 in the
// reversed spawn.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    if (!reverseAll(m_actions, reversed)) return nullptr;
    return autoreleased(new Spawn(reversed));
}

// ---- Repeat ----

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(0.f), m_inner(action), m_times(times) {
    // An inner action of 0.5 s repeated 4 times lasts 2 s. Without an inner action the duration
    // stays 0 and update() does nothing.
    if (m_inner) {
        m_inner->retain();
        m_duration = m_inner->getDuration() * static_cast<float>(m_times);
    }
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

// A null action is logged, yet the caller still gets an object, one that does nothing when run.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) logError("Repeat: no action to repeat");
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

// Each round is a full start, update(1) and stop of the same inner action. With length 0.5, 4
// rounds and t = 0.6, now is 1.2: two rounds are completed and the third gets (1.2 - 1.0) / 0.5 =
// 0.4.
void Repeat::update(float t) {
    if (!m_target || !m_inner) return;
    const bool finishing = t >= 1.f;
    const float length = m_inner->getDuration();
    const float now = clamp01(t) * m_duration;
    while (m_completed < m_times) {
        if (!m_innerRunning) {
            m_innerRunning = true;
            m_inner->startWithTarget(m_target);
        }
        const float begin = length * static_cast<float>(m_completed);
        const float end = length * static_cast<float>(m_completed + 1);
        // A length of 0 ends each round at once, so all rounds run within one update; it also
        // keeps the division below from having a zero divisor.
        if (finishing || length <= 0.f || now + kActionTimeEpsilon >= end) {
            m_inner->update(1.f);
            if (!m_target) return;
            m_innerRunning = false;
            m_inner->stop();
            ++m_completed;
            continue;
        }
        m_inner->update(clamp01((now - begin) / length));
        return;
    }
}

Repeat* Repeat::clone() const {
    return autoreleased(new Repeat(m_inner ? m_inner->clone() : nullptr, m_times));
}

Repeat* Repeat::reverse() const {
    // With nothing to reverse a copy will do, so a null result is left to mean that the inner
    // action cannot be reversed.
    if (!m_inner) return clone();
    FiniteTimeAction* r = m_inner->reverse();
    return r ? autoreleased(new Repeat(r, m_times)) : nullptr;
}

// ---- RepeatForever ----

RepeatForever::RepeatForever(FiniteTimeAction* action) : m_inner(action) {
    if (m_inner) m_inner->retain();
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) logError("RepeatForever: no action to repeat");
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_time = 0.0;
    m_innerRunning = false;
}

void RepeatForever::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    Action::stop();
}

// With no total duration to take a fraction of, this works from frame time. m_time is the time
// within the current round, and the excess carries over: with length 0.5, m_time 0.4 and dt 0.3,
// one round ends and the next gets 0.2 / 0.5 = 0.4.
void RepeatForever::step(float dt) {
    if (!m_target || !m_inner) return;
    const float length = m_inner->getDuration();
    // Such a length must not reach the loop below: subtracting 0 would never use up m_time.
    if (length <= kActionTimeEpsilon) {
        // A (nearly) timeless action runs one round per frame.
        if (!m_innerRunning) {
            m_innerRunning = true;
            m_inner->startWithTarget(m_target);
        }
        m_inner->update(1.f);
        if (!m_target) return;
        m_innerRunning = false;
        m_inner->stop();
        return;
    }
    m_time += dt;
    for (int rounds = 0;; ++rounds) {
        if (!m_innerRunning) {
            m_innerRunning = true;
            m_inner->startWithTarget(m_target);
        }
        if (m_time + kActionTimeEpsilon < length) {
            m_inner->update(clamp01(static_cast<float>(m_time / length)));
            return;
        }
        m_inner->update(1.f);
        if (!m_target) return;
        m_innerRunning = false;
        m_inner->stop();
        // A round can end slightly before its full length through the tolerance; the remainder is
        // then 0, not negative.
        m_time = m_time > length ? m_time - length : 0.0;
        if (rounds >= kMaxRoundsPerStep) {
            logError("RepeatForever: a step of %f s covers too many rounds of %f s; skipping ahead", dt,
                     length);
            // Drops the whole rounds still owed, without starting or stopping them. A remainder
            // within the tolerance of a full round becomes 0, so the next pass takes the early
            // return above.
            m_time = std::fmod(m_time, static_cast<double>(length));
            if (m_time + kActionTimeEpsilon >= length) m_time = 0.0;
        }
    }
}

RepeatForever* RepeatForever::clone() const {
    return autoreleased(new RepeatForever(m_inner ? m_inner->clone() : nullptr));
}

RepeatForever* RepeatForever::reverse() const {
    if (!m_inner) return clone();
    FiniteTimeAction* r = m_inner->reverse();
    return r ? autoreleased(new RepeatForever(r)) : nullptr;
}

// ---- Speed ----

Speed::Speed(Action* action, float speed) : m_inner(action), m_speed(speed) {
    if (m_inner) m_inner->retain();
}

Speed::~Speed() {
    if (m_inner) m_inner->release();
}

Speed* Speed::create(Action* action, float speed) {
    if (!action) logError("Speed: no action to run");
    // Built at speed 1 first so that setSpeed() checks the requested value; a bad one leaves 1 in
    // place.
    Speed* s = autoreleased(new Speed(action, 1.f));
    s->setSpeed(speed);
    return s;
}

// 0 is allowed and holds the inner action still; a negative speed is refused, so time cannot run
// backwards.
void Speed::setSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.f) {
        logError("Speed: speed %f is not usable, keeping %f", speed, m_speed);
        return;
    }
    m_speed = speed;
}

// Without an inner action it is done at once, and ActionManager detaches it after its first step.
bool Speed::isDone() const {
    return m_inner ? m_inner->isDone() : true;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_inner) {
        m_innerRunning = true;
        m_inner->startWithTarget(target);
    }
}

void Speed::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    Action::stop();
}

// Scales the frame time, not a duration, so a change of speed mid-run affects only the steps that
// follow: at speed 2 a frame of 0.1 s advances the inner action by 0.2 s.
void Speed::step(float dt) {
    if (!m_target || !m_inner) return;
    m_inner->step(dt * m_speed);
}

Speed* Speed::clone() const {
    return autoreleased(new Speed(m_inner ? m_inner->clone() : nullptr, m_speed));
}

// The inner action is held as a plain Action, so the kinds that can be reversed are tried in turn.
// Any other kind gives null, and so does a missing inner action, where Repeat would return a copy.
Speed* Speed::reverse() const {
    Action* r = nullptr;
    if (auto* finite = dynamic_cast<FiniteTimeAction*>(m_inner)) {
        r = finite->reverse();
    } else if (auto* forever = dynamic_cast<RepeatForever*>(m_inner)) {
        r = forever->reverse();
    } else if (auto* speed = dynamic_cast<Speed*>(m_inner)) {
        r = speed->reverse();
    }
    return r ? autoreleased(new Speed(r, m_speed)) : nullptr;
}

}  // namespace engine
