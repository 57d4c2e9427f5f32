#include <algorithm>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

namespace {

template <typename Entry>
Entry* findByOrder(std::vector<Entry>& entries, unsigned order) {
    for (Entry& e : entries) {
        if (e.order == order) return &e;
    }
    return nullptr;
}

template <typename Entry>
bool names(const Entry& e, const void* delegate) {
    return static_cast<const void*>(e.delegate) == delegate || e.object == delegate;
}

// Keeps a Ref-counted delegate alive while it runs, so that it may remove itself from its parent.
class KeepAlive {
public:
    explicit KeepAlive(Ref* ref) : m_ref(ref) {
        if (m_ref) m_ref->retain();
    }
    ~KeepAlive() {
        if (m_ref) m_ref->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* m_ref;
};

template <typename Entry>
std::vector<unsigned> dispatchOrder(const std::vector<Entry>& entries) {
    std::vector<const Entry*> live;
    for (const Entry& e : entries) {
        if (!e.removed) live.push_back(&e);
    }
    // Lower priority first; of equal priority, the one registered last first.
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order > b->order;
    });
    std::vector<unsigned> orders;
    orders.reserve(live.size());
    for (const Entry* e : live) orders.push_back(e->order);
    return orders;
}

}  // namespace

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    for (Targeted& e : m_targeted) {
        if (e.delegate == delegate && !e.removed) {
            e.priority = priority;
            e.swallows = swallowsTouches;
            return;
        }
    }
    Targeted entry{delegate,
                   dynamic_cast<const void*>(delegate),
                   dynamic_cast<Ref*>(delegate),
                   priority,
                   swallowsTouches,
                   m_nextOrder++,
                   {}};
    m_targeted.push_back(std::move(entry));
}

void TouchDispatcher::addMultiTouchDelegate(MultiTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    for (Multi& e : m_multi) {
        if (e.delegate == delegate && !e.removed) {
            e.priority = priority;
            return;
        }
    }
    m_multi.push_back(Multi{delegate, dynamic_cast<const void*>(delegate), dynamic_cast<Ref*>(delegate),
                            priority, m_nextOrder++});
}

void TouchDispatcher::removeDelegate(const void* delegate) {
    if (!delegate) return;
    for (Targeted& e : m_targeted) {
        if (names(e, delegate)) e.removed = true;
    }
    for (Multi& e : m_multi) {
        if (names(e, delegate)) e.removed = true;
    }
    compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (Targeted& e : m_targeted) e.removed = true;
    for (Multi& e : m_multi) e.removed = true;
    compact();
}

void TouchDispatcher::setPriority(const void* delegate, int priority) {
    for (Targeted& e : m_targeted) {
        if (!e.removed && names(e, delegate)) e.priority = priority;
    }
    for (Multi& e : m_multi) {
        if (!e.removed && names(e, delegate)) e.priority = priority;
    }
}

void TouchDispatcher::setDispatchEvents(bool on) {
    if (!on && m_dispatchEvents) cancelAll();
    m_dispatchEvents = on;
}

void TouchDispatcher::compact() {
    // While an event is being delivered, entries stay in place (the loop finds them by order).
    if (m_dispatching > 0) return;
    m_targeted.erase(
        std::remove_if(m_targeted.begin(), m_targeted.end(), [](const Targeted& e) { return e.removed; }),
        m_targeted.end());
    m_multi.erase(std::remove_if(m_multi.begin(), m_multi.end(), [](const Multi& e) { return e.removed; }),
                  m_multi.end());
}

std::vector<unsigned> TouchDispatcher::targetedOrder() const {
    return dispatchOrder(m_targeted);
}
std::vector<unsigned> TouchDispatcher::multiOrder() const {
    return dispatchOrder(m_multi);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch>& touches) {
    std::vector<Touch> event;
    std::vector<Touch> stale;
    for (const Touch& in : touches) {
        bool duplicate = false;
        for (const Touch& t : event) duplicate = duplicate || t.id == in.id;
        if (duplicate) continue;

        auto ignored = std::find(m_ignored.begin(), m_ignored.end(), in.id);
        auto down = std::find_if(m_down.begin(), m_down.end(), [&](const Touch& t) { return t.id == in.id; });
        if (phase == TouchPhase::Began) {
            if (ignored != m_ignored.end()) m_ignored.erase(ignored);
            if (!m_dispatchEvents) {
                m_ignored.push_back(in.id);
                continue;
            }
            if (down != m_down.end()) {
                // The host lost this finger's end; whoever holds the old touch hears it cancelled.
                stale.push_back(*down);
                m_down.erase(down);
            }
            Touch t;
            t.id = in.id;
            t.location = t.previousLocation = t.startLocation = in.location;
            m_down.push_back(t);
            event.push_back(t);
        } else {
            if (ignored != m_ignored.end()) {
                if (phase != TouchPhase::Moved) m_ignored.erase(ignored);
                continue;
            }
            if (down == m_down.end()) continue;  // a finger we never saw go down
            Touch t = *down;
            t.previousLocation = down->location;
            t.location = in.location;
            if (phase == TouchPhase::Moved) {
                *down = t;
            } else {
                m_down.erase(down);
            }
            event.push_back(t);
        }
    }
    if (!stale.empty()) {
        for (Touch& t : stale) t.previousLocation = t.location;
        deliver(TouchPhase::Cancelled, stale);
    }
    if (!event.empty()) deliver(phase, event);
}

void TouchDispatcher::stopDelivering() {
    if (m_dispatching > 0) m_stopDelivering = true;
}

void TouchDispatcher::cancelAll() {
    if (m_down.empty()) return;
    std::vector<Touch> event;
    event.swap(m_down);
    for (Touch& t : event) t.previousLocation = t.location;
    deliver(TouchPhase::Cancelled, event);
}

void TouchDispatcher::reset() {
    m_down.clear();
    m_ignored.clear();
    m_dispatchEvents = true;
    removeAllDelegates();
}

void TouchDispatcher::deliver(TouchPhase phase, std::vector<Touch>& touches) {
    ++m_dispatching;
    std::vector<bool> swallowed(touches.size(), false);

    // Targeted handlers, one touch at a time. Handlers added meanwhile wait for the next event.
    const std::vector<unsigned> targeted = targetedOrder();
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch* touch = &touches[i];
        for (unsigned order : targeted) {
            Targeted* e = findByOrder(m_targeted, order);
            if (!e || e->removed) continue;
            TargetedTouchDelegate* delegate = e->delegate;
            const bool swallows = e->swallows;
            KeepAlive keep(e->ref);
            if (phase == TouchPhase::Began) {
                const bool claimed = delegate->onTouchBegan(touch);
                if (!claimed) continue;
                e = findByOrder(m_targeted, order);  // the callback may have added entries
                if (e && !e->removed) e->claimed.push_back(touch->id);
            } else {
                auto it = std::find(e->claimed.begin(), e->claimed.end(), touch->id);
                if (it == e->claimed.end()) continue;
                if (phase == TouchPhase::Moved) {
                    delegate->onTouchMoved(touch);
                } else {
                    e->claimed.erase(it);
                    if (phase == TouchPhase::Ended) {
                        delegate->onTouchEnded(touch);
                    } else {
                        delegate->onTouchCancelled(touch);
                    }
                }
            }
            if (swallows) {
                swallowed[i] = true;
                break;
            }
            if (m_stopDelivering) break;
        }
        if (m_stopDelivering) break;
    }
    if (m_stopDelivering) {
        if (--m_dispatching == 0) m_stopDelivering = false;
        compact();
        return;
    }

    // Multi-touch handlers get, together, the touches no targeted handler swallowed.
    std::vector<Touch*> rest;
    for (size_t i = 0; i < touches.size(); ++i) {
        if (!swallowed[i]) rest.push_back(&touches[i]);
    }
    if (!rest.empty()) {
        for (unsigned order : multiOrder()) {
            Multi* e = findByOrder(m_multi, order);
            if (!e || e->removed) continue;
            MultiTouchDelegate* delegate = e->delegate;
            KeepAlive keep(e->ref);
            switch (phase) {
                case TouchPhase::Began:
                    delegate->onTouchesBegan(rest);
                    break;
                case TouchPhase::Moved:
                    delegate->onTouchesMoved(rest);
                    break;
                case TouchPhase::Ended:
                    delegate->onTouchesEnded(rest);
                    break;
                case TouchPhase::Cancelled:
                    delegate->onTouchesCancelled(rest);
                    break;
            }
            if (m_stopDelivering) break;
        }
    }

    if (--m_dispatching == 0) m_stopDelivering = false;
    compact();
}

}  // namespace engine
