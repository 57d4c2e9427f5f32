#pragma once
// The action base classes and the action manager. Concrete actions are in Actions.h.
// An action runs on one target; interval actions map elapsed time to update(t) with t in 0..1.
//
// Life of an action run on a node: the manager retains it, starts it (startWithTarget) at its
// first step, so it picks up the target's state at the moment it really begins, steps it every
// frame its target is not paused, and stops and releases it once isDone() turns true. Stopping an
// action early (by the action, by tag or by target) calls stop() too, so actions that change a
// state temporarily (a blink, an animation that restores its frame) put it back.

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // A fresh copy of the action, not yet started (autoreleased).
    virtual Action* clone() const = 0;
    virtual bool isDone() const { return true; }
    // Remembers the target and resets the action to its beginning.
    virtual void startWithTarget(Node* target);
    // Ends the action; the target is forgotten (getTarget() is null afterwards).
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the action at normalised time t (0..1).
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    // The action that undoes this one, where that makes sense (nullptr otherwise).
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float m_duration = 0.f;
};

// Keeps the running actions of every target and advances them each frame.
class ActionManager {
public:
    ~ActionManager();
    // Starts `action` on `target` (retained until done or removed); paused targets hold still.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action once; done actions are stopped and released. Actions added during the
    // update start stepping next frame; actions removed during it are not stepped again.
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool removed = false;
        bool fresh = false;
        bool started = false;
    };
    bool isPaused(const Node* target) const;
    // Marks entry i removed and stops its action (unless its target is being destroyed).
    void detach(size_t index);
    // Drops removed entries and releases their actions (outside update only).
    void purge();

    std::vector<Entry> m_entries;
    std::unordered_set<const Node*> m_paused;
    bool m_updating = false;
    bool m_hasRemoved = false;           // some entry waits for purge()
    std::vector<Action*> m_deadScratch;  // room for purge() to list what it releases
};

}  // namespace engine
