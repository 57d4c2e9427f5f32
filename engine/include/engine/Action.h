#pragma once
// The action base classes and the action manager. Concrete actions are in Actions.h.
// An action runs on one target; interval actions map elapsed time to update(t) with t in 0..1.

#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // A fresh copy of the action, not yet started.
    virtual Action* clone() const = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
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
    };
    std::vector<Entry> m_entries;
    std::vector<const Node*> m_paused;
    bool m_updating = false;
};

}  // namespace engine
