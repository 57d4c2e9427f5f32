#pragma once
// Touches and their dispatch. Targeted handlers run first, by priority (lower first; equal priority:
// the one registered last first); a handler claims a touch by returning true from its began
// callback, then gets that touch's moves and end; a swallowing claimer hides the touch from every
// later handler. Multi-touch handlers then get the touches nobody swallowed.

#include <memory>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Ref;

struct Touch {
    int id = 0;
    Vec2 location;          // design points, y up
    Vec2 previousLocation;  // where it was at the previous event
    Vec2 startLocation;     // where it went down
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // Return true to claim the touch.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

class MultiTouchDelegate {
public:
    virtual ~MultiTouchDelegate() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addMultiTouchDelegate(MultiTouchDelegate* delegate, int priority);
    // Safe to call from inside a callback; the delegate gets no further events. Either the delegate
    // pointer or a pointer to the whole object (a layer's `this`) names it.
    void removeDelegate(const void* delegate);
    void removeAllDelegates();
    void setPriority(const void* delegate, int priority);
    bool isDispatchEvents() const { return m_dispatchEvents; }
    // Off: nothing is delivered. Touches that are down when it goes off are cancelled, and fingers that
    // go down while it is off are ignored until they lift.
    void setDispatchEvents(bool on);

    // Dispatches one event for the given touches (design points). Ids identify fingers.
    void dispatch(TouchPhase phase, const std::vector<Touch>& touches);
    // Cancels every touch that is down (for a scene change or going to the background).
    void cancelAll();
    // Called from inside a callback (a scene change was asked for): the event being delivered goes
    // to nobody else, so no other finger of the same frame reaches a screen that is leaving.
    void stopDelivering();
    // Number of fingers currently down (including those ignored while events were off).
    size_t getTouchesDown() const { return m_down.size() + m_ignored.size(); }
    // Forgets every delegate and every touch that is down, without calling anyone (Director::reset).
    void reset();

private:
    struct Targeted {
        TargetedTouchDelegate* delegate;
        const void* object;  // the complete object, so that `this` of a layer finds its entry
        Ref* ref;            // the object as a Ref (nullptr if it is none), kept alive during its calls
        int priority;
        bool swallows;
        unsigned order;
        std::vector<int> claimed;
        bool removed = false;
    };
    struct Multi {
        MultiTouchDelegate* delegate;
        const void* object;
        Ref* ref;
        int priority;
        unsigned order;
        bool removed = false;
    };
    std::vector<Targeted> m_targeted;
    std::vector<Multi> m_multi;
    void deliver(TouchPhase phase, std::vector<Touch>& touches);
    void compact();
    std::vector<unsigned> targetedOrder() const;
    std::vector<unsigned> multiOrder() const;

    std::vector<Touch> m_down;   // touches currently down, with their last locations
    std::vector<int> m_ignored;  // ids that went down while events were off; ignored until they lift
    unsigned m_nextOrder = 0;
    bool m_dispatchEvents = true;
    int m_dispatching = 0;

    // Room for one dispatch's lists, kept between events so that a touch costs no allocation. A
    // handler may dispatch again from inside a dispatch: each depth has its own.
    struct Scratch {
        Scratch();
        std::vector<Touch> event, stale;
        std::vector<unsigned> targeted, multi;
        std::vector<std::pair<int, unsigned>> keyed;
        std::vector<char> swallowed;
        std::vector<Touch*> rest;
    };
    struct ScratchLevel {
        explicit ScratchLevel(TouchDispatcher& d) : owner(d), depth(d.m_scratchDepth++) {}
        ~ScratchLevel() { --owner.m_scratchDepth; }
        ScratchLevel(const ScratchLevel&) = delete;
        ScratchLevel& operator=(const ScratchLevel&) = delete;
        Scratch& get();
        TouchDispatcher& owner;
        size_t depth;
    };
    std::vector<std::unique_ptr<Scratch>> m_scratch;
    size_t m_scratchDepth = 0;
    bool m_stopDelivering = false;
};

}  // namespace engine
