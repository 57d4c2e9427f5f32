// Instant actions: they do their one thing at their first step (or when a composite reaches them).

#include "ActionsInternal.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

using actions_detail::autoreleased;
using actions_detail::safeValue;

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::stop() {
    m_done = true;
    FiniteTimeAction::stop();
}

void ActionInstant::step(float dt) {
    (void)dt;
    m_done = true;  // before the effect: a callback may ask whether it is done, or restart it
    update(1.f);
}

// ---- callbacks ----

CallFunc* CallFunc::create(std::function<void()> callback) {
    return autoreleased(new CallFunc(std::move(callback)));
}

void CallFunc::update(float t) {
    (void)t;
    if (m_callback) {
        // A copy, so the callback may replace or drop this action while it runs.
        std::function<void()> callback = m_callback;
        callback();
    }
}

CallFunc* CallFunc::clone() const {
    return autoreleased(new CallFunc(m_callback));
}
CallFunc* CallFunc::reverse() const {
    return clone();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return autoreleased(new CallFuncN(std::move(callback)));
}

void CallFuncN::update(float t) {
    (void)t;
    if (m_callback && m_target) {
        std::function<void(Node*)> callback = m_callback;
        callback(m_target);
    }
}

CallFuncN* CallFuncN::clone() const {
    return autoreleased(new CallFuncN(m_callback));
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}

// ---- visibility ----

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float t) {
    (void)t;
    if (m_target) m_target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float t) {
    (void)t;
    if (m_target) m_target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
void ToggleVisibility::update(float t) {
    (void)t;
    if (m_target) m_target->setVisible(!m_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

// ---- place / remove ----

Place* Place::create(const Vec2& position) {
    return autoreleased(
        new Place(Vec2(safeValue(position.x, 0.f, "Place"), safeValue(position.y, 0.f, "Place"))));
}
void Place::update(float t) {
    (void)t;
    if (m_target) m_target->setPosition(m_position);
}
Place* Place::clone() const {
    return autoreleased(new Place(m_position));
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}
void RemoveSelf::update(float t) {
    (void)t;
    // With cleanup this also ends the actions of the target, this one (and its sequence) included;
    // the action manager keeps the target alive until the step is over.
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(m_cleanup);
}

}  // namespace engine
