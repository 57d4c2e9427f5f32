#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

// A target whose reference count reached zero is inside its destructor: its actions are dropped
// without stop(), which could otherwise call into the half-destroyed object.
bool targetAlive(const Node* target) {
    return target && target->getReferenceCount() > 0;
}

}  // namespace

ActionManager::~ActionManager() {
    // Targets may already be gone when the manager goes; only the actions are released.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& e : entries) e.action->release();
}

bool ActionManager::isPaused(const Node* target) const {
    return m_paused.count(target) != 0;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logError("ActionManager: addAction without %s ignored", action ? "a target" : "an action");
        return;
    }
    action->retain();  // held across the removal of a previous run of the same action
    // An action runs on one target at a time: running it again restarts it.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].action == action && !m_entries[i].removed) detach(i);
    }
    Entry entry{action, target};
    entry.fresh = m_updating;
    m_entries.push_back(entry);
    if (paused) m_paused.insert(target);
    if (!m_updating) purge();
}

void ActionManager::detach(size_t index) {
    Entry& e = m_entries[index];
    if (e.removed) return;
    e.removed = true;
    m_hasRemoved = true;
    Action* action = e.action;
    Node* target = e.target;
    bool started = e.started;
    // `e` may dangle from here on: stop() can run code that adds actions.
    if (started && targetAlive(target)) action->stop();
}

void ActionManager::purge() {
    if (!m_hasRemoved) return;
    m_hasRemoved = false;
    // The list of the dead keeps its room between purges (a purge from inside a release starts
    // with an empty one).
    std::vector<Action*> dead;
    dead.swap(m_deadScratch);
    auto keep = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->removed) {
            dead.push_back(it->action);
        } else {
            *keep++ = *it;
        }
    }
    m_entries.erase(keep, m_entries.end());
    // Releasing may destroy nodes held by callbacks, whose destructors call back in here.
    for (Action* action : dead) action->release();
    dead.clear();
    if (dead.capacity() > m_deadScratch.capacity()) m_deadScratch.swap(dead);
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < m_entries.size(); ++i) detach(i);
    m_paused.clear();
    if (!m_updating) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].target == target) detach(i);
    }
    // Forget the pause mark too, so that a later node at the same address starts unpaused.
    m_paused.erase(target);
    if (!m_updating) purge();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].action == action && !m_entries[i].removed) {
            detach(i);
            break;
        }
    }
    if (!m_updating) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            detach(i);
            break;
        }
    }
    if (!m_updating) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : m_entries) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    unsigned n = 0;
    for (const Entry& e : m_entries) {
        if (!e.removed && e.target == target) ++n;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) m_paused.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    m_paused.erase(target);
}

void ActionManager::update(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) {
        logError("ActionManager: frame time %f is not usable, actions hold still this frame", dt);
        dt = 0.f;
    }
    if (m_updating) return;  // a nested frame from inside an action would step everything twice
    m_updating = true;
    // Entries appended while stepping (new actions) wait for the next frame.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_entries[i].removed || m_entries[i].fresh || isPaused(m_entries[i].target)) continue;
        Action* action = m_entries[i].action;
        Node* target = m_entries[i].target;
        // Both stay alive for the whole step, even if the action removes its own target.
        action->retain();
        target->retain();
        if (!m_entries[i].started) {
            m_entries[i].started = true;
            action->startWithTarget(target);
        }
        if (!m_entries[i].removed) action->step(dt);
        if (!m_entries[i].removed && action->isDone()) detach(i);
        action->release();
        target->release();
    }
    m_updating = false;
    for (Entry& e : m_entries) e.fresh = false;
    purge();
}

}  // namespace engine
