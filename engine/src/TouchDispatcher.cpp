/*
 * Tracks the fingers on the screen and passes their touches to registered handlers. dispatch
 * checks each incoming touch against m_down and m_ignored, fills in its earlier positions and
 * calls deliver, which serves targeted handlers touch by touch and then gives multi-touch handlers
 * the remaining touches together. Callbacks may add or remove handlers or start another dispatch.
 * For that reason entries are looked up by order number, removals are only marked until the
 * outermost delivery ends, and nested calls work in scratch buffers of their own.
 */
#include <algorithm>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Order numbers stay valid when a callback adds an entry and the vector moves its elements;
// pointers and iterators would not.
template <typename Entry>
Entry* findByOrder(std::vector<Entry>& entries, unsigned order) {
    for (Entry& e : entries) {
        if (e.order == order) return &e;
    }
    return nullptr;
}

// With multiple inheritance the address of the handler interface can differ from that of the whole
// object, so either one is accepted.
template <typename Entry>
bool names(const Entry& e, const void* delegate) {
    return static_cast<const void*>(e.delegate) == delegate || e.object == delegate;
}

// Keeps a Ref-counted delegate alive while it runs, so that it may remove itself from its parent.
class KeepAlive {
public:
    explicit KeepAlive(Ref* ref) : m_ref(ref) {
        // Null for a delegate that is not a Ref; its owner must then keep it alive during the
        // callback.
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

// Fills `orders` with the live entries' orders: lower priority first; of equal priority, the one
// registered last first. `keyed` is room to sort in.
template <typename Entry>
void dispatchOrder(const std::vector<Entry>& entries, std::vector<unsigned>& orders,
                   std::vector<std::pair<int, unsigned>>& keyed) {
    keyed.clear();
    for (const Entry& e : entries) {
        if (!e.removed) keyed.emplace_back(e.priority, e.order);
    }
    // Priority 0 with orders 1 and 2, and priority -5 with order 3, are served as 3, 2, 1.
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<int, unsigned>& a, const std::pair<int, unsigned>& b) {
                  return a.first != b.first ? a.first < b.first : a.second > b.second;
              });
    orders.clear();
    for (const auto& k : keyed) orders.push_back(k.second);
}

}  // namespace

// Adding a registered delegate again only changes its priority and swallowing; its order number
// and the touches it has claimed stay.
void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    for (Targeted& e : m_targeted) {
        // Entries marked as removed do not count. A delegate removed and added again during a
        // delivery gets a new entry with a new order number.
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

// Marks first and lets compact erase, so this may be called from inside a callback; the delivery
// loops skip marked entries.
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

// A delivery that has already sorted its handlers keeps that order; the new priority counts from
// the next sorting.
void TouchDispatcher::setPriority(const void* delegate, int priority) {
    for (Targeted& e : m_targeted) {
        if (!e.removed && names(e, delegate)) e.priority = priority;
    }
    for (Multi& e : m_multi) {
        if (!e.removed && names(e, delegate)) e.priority = priority;
    }
}

// Switching off cancels the fingers that are down, so handlers are not left waiting for an end.
// Their later moves and ends find no entry in m_down and are dropped.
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
    std::vector<unsigned> orders;
    std::vector<std::pair<int, unsigned>> keyed;
    dispatchOrder(m_targeted, orders, keyed);
    return orders;
}
std::vector<unsigned> TouchDispatcher::multiOrder() const {
    std::vector<unsigned> orders;
    std::vector<std::pair<int, unsigned>> keyed;
    dispatchOrder(m_multi, orders, keyed);
    return orders;
}

TouchDispatcher::TouchDispatcher() {
    // A dispatch and the delivery inside it: the levels every touch uses, made before the first.
    for (int i = 0; i < 2; ++i) m_scratch.emplace_back(new Scratch());
    m_scratch.reserve(4);
    m_down.reserve(10);
}

TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher::Scratch::Scratch() {
    // Enough for every finger and handler of a screen: a touch then allocates nothing.
    for (auto* v : {&event, &stale}) v->reserve(10);
    for (auto* v : {&targeted, &multi}) v->reserve(32);
    keyed.reserve(32);
    swallowed.reserve(10);
    rest.reserve(10);
}

TouchDispatcher::Scratch& TouchDispatcher::ScratchLevel::get() {
    // The vector holds pointers, so growing it for a deeper level leaves references to the buffers
    // of outer levels valid.
    if (owner.m_scratch.size() <= depth) owner.m_scratch.emplace_back(new Scratch());
    return *owner.m_scratch[depth];
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch>& touches) {
    // A callback may call dispatch again; a level of its own keeps that call from overwriting the
    // lists being looped over here.
    ScratchLevel level(*this);
    Scratch& scratch = level.get();
    std::vector<Touch>& event = scratch.event;
    std::vector<Touch>& stale = scratch.stale;
    event.clear();
    stale.clear();
    for (const Touch& in : touches) {
        bool duplicate = false;
        // If an id occurs twice in one call, the first occurrence counts.
        for (const Touch& t : event) duplicate = duplicate || t.id == in.id;
        if (duplicate) continue;

        // m_ignored holds the fingers that went down while dispatching was off. They stay ignored
        // until they end, are cancelled or go down anew, even if dispatching is switched on
        // meanwhile.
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
            // The copy keeps startLocation from the beginning. A finger going down at x 10 and
            // moving to 15 and then 18 reports start 10, previous 15 and location 18.
            Touch t = *down;
            t.previousLocation = down->location;
            t.location = in.location;
            if (phase == TouchPhase::Moved) {
                *down = t;
            } else {
                // Forgotten before delivery, so a callback that calls cancelAll does not cancel a
                // touch that is just ending.
                m_down.erase(down);
            }
            event.push_back(t);
        }
    }
    // Cancellations go out before the new touches begin, so that old claims on the same id are
    // cleared before new ones are made.
    if (!stale.empty()) {
        for (Touch& t : stale) t.previousLocation = t.location;
        deliver(TouchPhase::Cancelled, stale);
    }
    if (!event.empty()) deliver(phase, event);
}

void TouchDispatcher::stopDelivering() {
    // Ignored outside a delivery, where the flag would otherwise cut the next event short.
    if (m_dispatching > 0) m_stopDelivering = true;
}

void TouchDispatcher::cancelAll() {
    if (m_down.empty()) return;
    std::vector<Touch> event;
    // Emptied before delivery, so a callback that calls cancelAll again does not cancel the same
    // touches twice.
    event.swap(m_down);
    for (Touch& t : event) t.previousLocation = t.location;
    deliver(TouchPhase::Cancelled, event);
}

// Forgets the fingers without a cancel callback, switches dispatching back on and removes the
// handlers.
void TouchDispatcher::reset() {
    m_down.clear();
    m_ignored.clear();
    m_dispatchEvents = true;
    removeAllDelegates();
}

void TouchDispatcher::deliver(TouchPhase phase, std::vector<Touch>& touches) {
    // Counts nested deliveries; compact erases nothing until this is back to zero.
    ++m_dispatching;
    ScratchLevel level(*this);
    Scratch& scratch = level.get();
    std::vector<char>& swallowed = scratch.swallowed;
    swallowed.assign(touches.size(), 0);

    // Targeted handlers, one touch at a time. Handlers added meanwhile wait for the next event.
    const std::vector<unsigned>& targeted = scratch.targeted;
    dispatchOrder(m_targeted, scratch.targeted, scratch.keyed);
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch* touch = &touches[i];
        for (unsigned order : targeted) {
            Targeted* e = findByOrder(m_targeted, order);
            if (!e || e->removed) continue;
            // Copied out because `e` may point into freed memory once a callback has added a
            // handler.
            TargetedTouchDelegate* delegate = e->delegate;
            const bool swallows = e->swallows;
            KeepAlive keep(e->ref);
            if (phase == TouchPhase::Began) {
                const bool claimed = delegate->onTouchBegan(touch);
                if (!claimed) continue;
                e = findByOrder(m_targeted, order);  // the callback may have added entries
                // The claim decides who hears of this touch later. A handler that removed itself
                // in the callback gets none.
                if (e && !e->removed) e->claimed.push_back(touch->id);
            } else {
                // Moves, ends and cancellations reach only handlers that claimed the touch; the
                // others are passed over and cannot swallow it.
                auto it = std::find(e->claimed.begin(), e->claimed.end(), touch->id);
                if (it == e->claimed.end()) continue;
                if (phase == TouchPhase::Moved) {
                    delegate->onTouchMoved(touch);
                } else {
                    // The claim goes before the callback, which may add entries and so invalidate
                    // both `e` and `it`.
                    e->claimed.erase(it);
                    if (phase == TouchPhase::Ended) {
                        delegate->onTouchEnded(touch);
                    } else {
                        delegate->onTouchCancelled(touch);
                    }
                }
            }
            // Only a handler that claimed the touch gets this far. If one at priority -1 swallows,
            // handlers at priority 0 do not see the touch, nor do the multi-touch handlers below.
            if (swallows) {
                swallowed[i] = 1;
                break;
            }
            if (m_stopDelivering) break;
        }
        if (m_stopDelivering) break;
    }
    // A stopped delivery skips the multi-touch handlers too. The flag is cleared only at the
    // outermost level, so that the enclosing deliveries also stop once their current callback
    // returns.
    if (m_stopDelivering) {
        if (--m_dispatching == 0) m_stopDelivering = false;
        compact();
        return;
    }

    // Multi-touch handlers get, together, the touches no targeted handler swallowed.
    std::vector<Touch*>& rest = scratch.rest;
    rest.clear();
    for (size_t i = 0; i < touches.size(); ++i) {
        // These point into `touches`, so a handler must not keep them after its callback returns.
        if (!swallowed[i]) rest.push_back(&touches[i]);
    }
    if (!rest.empty()) {
        // Sorted only now, so the list reflects what the targeted callbacks above added, removed
        // or gave a new priority.
        dispatchOrder(m_multi, scratch.multi, scratch.keyed);
        for (unsigned order : scratch.multi) {
            Multi* e = findByOrder(m_multi, order);
            if (!e || e->removed) continue;
            MultiTouchDelegate* delegate = e->delegate;
            // Multi-touch handlers cannot swallow: each gets the same list until one of them calls
            // stopDelivering.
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
    // At the outermost level this erases the entries that callbacks marked as removed; in a nested
    // delivery it does nothing.
    compact();
}

}  // namespace engine
