#pragma once
// Per-frame updates and interval callbacks. Each frame runs, in order: per-frame updates by
// priority (lower first, equal priority in registration order), then interval callbacks in
// registration order. Targets can be paused and resumed. Changes made from inside a callback take
// effect safely (a removed entry is not called again; a new one starts next frame).

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    void scheduleUpdate(Node* target, int priority);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval,
                  unsigned repeat, float delay);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Time scale applied to dt before anything runs (1 by default).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    void update(float dt);

    // Forgets every entry of every target and every paused mark (Director::reset).
    void unscheduleEverything();

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        unsigned order;
        bool removed = false;
        bool paused = false;
    };
    struct TimerEntry {
        Node* target;
        std::string key;
        std::function<void(float)> callback;
        float interval;
        unsigned repeat;  // further calls after the first; Node::kRepeatForever for endless
        float delay;
        float elapsed = 0.f;
        unsigned timesCalled = 0;
        bool started = false;
        bool removed = false;
        bool paused = false;
    };
    void compact();
    void sortUpdatesIfNeeded();

    std::vector<UpdateEntry> m_updates;
    // Timers live behind pointers so that an entry whose callback is running stays where it is
    // while that callback schedules more timers.
    std::vector<std::unique_ptr<TimerEntry>> m_timers;
    std::unordered_set<const Node*> m_paused;
    unsigned m_nextOrder = 0;
    float m_timeScale = 1.f;
    int m_running = 0;
    bool m_updatesUnsorted = false;
    bool m_hasRemoved = false;
};

}  // namespace engine
