#pragma once
// Touches and their dispatch. Targeted handlers run first, by priority (lower first; equal priority:
// the one registered last first); a handler claims a touch by returning true from its began
// callback, then gets that touch's moves and end; a swallowing claimer hides the touch from every
// later handler. Multi-touch handlers then get the touches nobody swallowed.

#include <vector>

#include "engine/Types.h"

namespace engine {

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
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addMultiTouchDelegate(MultiTouchDelegate* delegate, int priority);
    // Safe to call from inside a callback; the delegate gets no further events.
    void removeDelegate(const void* delegate);
    void removeAllDelegates();
    void setPriority(const void* delegate, int priority);
    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool on) { m_dispatchEvents = on; }

    // Dispatches one event for the given touches (design points). Ids identify fingers.
    void dispatch(TouchPhase phase, const std::vector<Touch>& touches);
    // Cancels every touch that is down (for a scene change or going to the background).
    void cancelAll();

private:
    struct Targeted {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned order;
        std::vector<int> claimed;
        bool removed = false;
    };
    struct Multi {
        MultiTouchDelegate* delegate;
        int priority;
        unsigned order;
        bool removed = false;
    };
    std::vector<Targeted> m_targeted;
    std::vector<Multi> m_multi;
    std::vector<Touch> m_down;  // touches currently down, with their last locations
    unsigned m_nextOrder = 0;
    bool m_dispatchEvents = true;
    int m_dispatching = 0;
};

}  // namespace engine
