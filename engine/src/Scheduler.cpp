#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Frame times are summed in floats; without a little slack, six frames of 1/60 s would fall a hair
// short of 0.1 s and a 0.1 s timer would fire one frame late.
constexpr float kTimeSlack = 1e-5f;

float sanitizeTime(float value, const char* what, const std::string& key) {
    if (!std::isfinite(value) || value < 0.f) {
        logError("Scheduler: %s of \"%s\" is %g; using 0", what, key.c_str(), static_cast<double>(value));
        return 0.f;
    }
    return value;
}

}  // namespace

void Scheduler::scheduleUpdate(Node* target, int priority) {
    if (!target) return;
    for (UpdateEntry& e : m_updates) {
        if (e.target == target && !e.removed) {
            if (e.priority != priority) {
                e.priority = priority;
                m_updatesUnsorted = true;
                sortUpdatesIfNeeded();
            }
            return;
        }
    }
    UpdateEntry entry{target, priority, m_nextOrder++};
    entry.paused = m_paused.count(target) != 0;
    m_updates.push_back(entry);
    m_updatesUnsorted = true;
    sortUpdatesIfNeeded();
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& e : m_updates) {
        if (e.target == target && !e.removed) {
            e.removed = true;
            m_hasRemoved = true;
        }
    }
    compact();
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                         float interval, unsigned repeat, float delay) {
    if (!target || !callback) return;
    interval = sanitizeTime(interval, "interval", key);
    delay = sanitizeTime(delay, "delay", key);
    // A key names one timer per target: scheduling it again replaces the old timer. The old entry is
    // only marked, since its callback may be the one running right now.
    for (auto& e : m_timers) {
        if (e->target == target && !e->removed && e->key == key) {
            e->removed = true;
            m_hasRemoved = true;
        }
    }
    auto entry = std::make_unique<TimerEntry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = interval;
    entry->repeat = repeat;
    entry->delay = delay;
    entry->paused = m_paused.count(target) != 0;
    m_timers.push_back(std::move(entry));
    compact();
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& e : m_timers) {
        if (e->target == target && !e->removed && e->key == key) {
            e->removed = true;
            m_hasRemoved = true;
        }
    }
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (const auto& e : m_timers) {
        if (e->target == target && !e->removed && e->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAll(Node* target) {
    for (UpdateEntry& e : m_updates) {
        if (e.target == target && !e.removed) {
            e.removed = true;
            m_hasRemoved = true;
        }
    }
    for (auto& e : m_timers) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            m_hasRemoved = true;
        }
    }
    compact();
}

void Scheduler::unscheduleEverything() {
    for (UpdateEntry& e : m_updates) e.removed = true;
    for (auto& e : m_timers) e->removed = true;
    m_hasRemoved = true;
    m_paused.clear();
    m_timeScale = 1.f;
    compact();
}

void Scheduler::pauseTarget(Node* target) {
    if (!target) return;
    m_paused.insert(target);
    for (UpdateEntry& e : m_updates) {
        if (e.target == target) e.paused = true;
    }
    for (auto& e : m_timers) {
        if (e->target == target) e->paused = true;
    }
}

void Scheduler::resumeTarget(Node* target) {
    if (m_paused.erase(target) == 0) return;
    for (UpdateEntry& e : m_updates) {
        if (e.target == target) e.paused = false;
    }
    for (auto& e : m_timers) {
        if (e->target == target) e->paused = false;
    }
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return m_paused.count(target) != 0;
}

void Scheduler::sortUpdatesIfNeeded() {
    if (!m_updatesUnsorted || m_running > 0) return;
    std::sort(m_updates.begin(), m_updates.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    m_updatesUnsorted = false;
}

void Scheduler::compact() {
    // Entries are erased only when no update is running: the running loop walks them by index.
    if (!m_hasRemoved || m_running > 0) return;
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const UpdateEntry& e) { return e.removed; }),
        m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [](const std::unique_ptr<TimerEntry>& e) { return e->removed; }),
                   m_timers.end());
    m_hasRemoved = false;
}

void Scheduler::update(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    dt *= m_timeScale;
    compact();
    sortUpdatesIfNeeded();

    ++m_running;
    // Entries added by a callback start next frame: walk only those present now.
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        const UpdateEntry& e = m_updates[i];
        if (e.removed || e.paused) continue;
        Node* target = e.target;
        // The target may remove itself from its parent inside update(); keep it alive until it returns.
        target->retain();
        target->update(dt);
        target->release();
    }

    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry& e = *m_timers[i];
        if (e.removed || e.paused) continue;
        e.elapsed += dt;
        const float due = (!e.started && e.delay > 0.f) ? e.delay : e.interval;
        if (e.elapsed + kTimeSlack < due) continue;
        const float passed = e.elapsed;
        e.elapsed = 0.f;
        e.started = true;
        ++e.timesCalled;
        // Marked before the call, so that the callback sees itself as no longer scheduled and may
        // schedule the same key again.
        if (e.repeat != Node::kRepeatForever && e.timesCalled > e.repeat) {
            e.removed = true;
            m_hasRemoved = true;
        }
        Node* target = e.target;
        target->retain();
        e.callback(passed);
        target->release();
    }
    --m_running;

    compact();
    sortUpdatesIfNeeded();
}

}  // namespace engine
