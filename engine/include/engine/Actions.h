#pragma once
// The concrete actions: interval actions (move, scale, rotate, jump, fade, tint, blink, delay),
// instant actions (callbacks, show/hide, place, remove), composition (sequence, spawn, repeat,
// repeat forever), easing and speed. Frame animation is in Animation.h.
//
// Timing: an interval action of duration d that has run for `elapsed` seconds is at
// t = min(1, elapsed / d) (a zero duration reaches t = 1 at its first step). The first step after
// the start advances by its own dt; nothing is skipped. Composite actions drive their parts
// through update(t) and give every part its start and its final update(1), in order, even when
// one step covers several parts, so callbacks in a sequence run in the frame their time comes and
// are never skipped.
//
// Every create(), clone() and reverse() returns an autoreleased object; create() never returns
// nullptr (numbers that are not finite become safe ones, with a log line). isDone() is true once an
// action has finished or has been stopped, so "is the animation done?" means "is it still going?".

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// Seconds of slack when comparing accumulated frame times against durations, so that sixty steps
// of 1/60 s complete a one-second action in the sixtieth frame despite rounding.
constexpr float kActionTimeEpsilon = 1e-4f;

// ---------------------------------------------------------------------------------------------
// Bases

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    explicit ActionInterval(float duration);
    double m_elapsed = 0.0;
    bool m_started = false;
    bool m_stopped = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;
    bool m_done = false;
};

// ---------------------------------------------------------------------------------------------
// Interval actions

// Moves by `delta` from wherever the target is when the action starts. Other changes to the
// position while it runs (another action, the game) are kept: the move adds on top of them.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    // For the next run: an action kept for reuse moves by another distance each time.
    void setDelta(const Vec2& delta) { m_delta = delta; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy(float duration, const Vec2& delta);
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

// Moves to a position: the target ends exactly there.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    MoveTo(float duration, const Vec2& position);
    Vec2 m_end;
    Vec2 m_start;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY);
    float m_endX, m_endY;
    float m_startX = 1.f, m_startY = 1.f;
};

// Multiplies the scale the target has at the start.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;  // nullptr for a factor of 0

protected:
    ScaleBy(float duration, float factorX, float factorY);
    float m_factorX, m_factorY;
    float m_startX = 1.f, m_startY = 1.f;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    RotateTo(float duration, float degrees);
    float m_end;
    float m_start = 0.f;
    float m_diff = 0.f;
};

// Turns by an angle (degrees, clockwise); like MoveBy it adds on top of other changes.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy(float duration, float degrees);
    float m_angle;
    float m_start = 0.f;
    float m_previous = 0.f;
};

// `jumps` hops of `height` points while moving by `delta`: each hop is a parabola over an equal
// share of the time. Adds on top of other position changes, like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, unsigned jumps);
    Vec2 m_delta;
    float m_height;
    unsigned m_jumps;
    Vec2 m_start;
    Vec2 m_previous;
};

// Hops to a position: the target ends exactly there.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;

protected:
    JumpTo(float duration, const Vec2& position, float height, unsigned jumps);
    Vec2 m_end;
    float m_height;
    unsigned m_jumps;
    Vec2 m_start;
};

// Changes the opacity from the one at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    FadeTo(float duration, uint8_t opacity);
    uint8_t m_end;
    uint8_t m_start = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    TintTo(float duration, const Color3B& color);
    Color3B m_end;
    Color3B m_start;
};

// Hides and shows the target `times` times (each blink: hidden for the first half of its share of
// the time, then shown). The visibility the target had at the start comes back at the end and
// whenever the blink is stopped early.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override;
    Blink* reverse() const override;

protected:
    Blink(float duration, unsigned times);
    unsigned m_times;
    bool m_originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override { (void)t; }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// ---------------------------------------------------------------------------------------------
// Composition

// Runs its actions one after the other; its duration is the sum of theirs. Each action starts
// when the previous one has had its final update, in the same frame.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(FiniteTimeAction* first, FiniteTimeAction* second);
    template <typename... More>
    static Sequence* create(FiniteTimeAction* a, FiniteTimeAction* b, FiniteTimeAction* c, More*... more) {
        return create({a, b, c, more...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed parts in the opposite order; nullptr when a part cannot be reversed.
    Sequence* reverse() const override;
    const std::vector<FiniteTimeAction*>& getActions() const { return m_actions; }

protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> m_actions;  // retained
    std::vector<float> m_ends;                 // end time of each part, seconds from the start
    size_t m_current = 0;                      // the part running (or next to start)
    bool m_currentRunning = false;
};

// Runs its actions together; its duration is the longest of theirs. Each one gets its final
// update when its own time is up.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(FiniteTimeAction* first, FiniteTimeAction* second);
    template <typename... More>
    static Spawn* create(FiniteTimeAction* a, FiniteTimeAction* b, FiniteTimeAction* c, More*... more) {
        return create({a, b, c, more...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    const std::vector<FiniteTimeAction*>& getActions() const { return m_actions; }

protected:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> m_actions;  // retained
    std::vector<bool> m_running;
};

// Runs an action `times` times in a row (restarted each time).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner; }
    unsigned getTimes() const { return m_times; }
    // Repetitions finished so far.
    unsigned getCompletedTimes() const { return m_completed; }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* m_inner;  // retained, may be null
    unsigned m_times;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
};

// Runs an action again and again; never done. A step longer than the action carries the rest of
// its time into the next round.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const;  // nullptr when the inner action cannot be reversed
    FiniteTimeAction* getInnerAction() const { return m_inner; }

protected:
    explicit RepeatForever(FiniteTimeAction* action);
    FiniteTimeAction* m_inner;  // retained, may be null
    double m_time = 0.0;        // seconds into the current round
    bool m_innerRunning = false;
};

// Runs an action with its time scaled: speed 2 runs it twice as fast, 0.5 at half speed, 0 holds.
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    ~Speed() override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    Speed* clone() const override;
    Speed* reverse() const;  // nullptr when the inner action cannot be reversed
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed);
    Action* getInnerAction() const { return m_inner; }

protected:
    Speed(Action* action, float speed);
    Action* m_inner;  // retained, may be null
    float m_speed;
    bool m_innerRunning = false;
};

// ---------------------------------------------------------------------------------------------
// Easing: runs an interval action with its t mapped through a curve (0 -> 0, 1 -> 1).

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner; }
    // The curve itself, for any t in 0..1.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    ActionInterval* m_inner;  // retained, may be null
    bool m_innerRunning = false;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }
    void setRate(float rate);

protected:
    EaseRateAction(ActionInterval* inner, float rate);
    float m_rate;
};

// t^rate: starts slowly.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using EaseRateAction::EaseRateAction;
};

// t^(1/rate): starts fast, ends slowly.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using EaseRateAction::EaseRateAction;
};

// Slow at both ends: (2t)^rate / 2 in the first half, mirrored in the second.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using EaseRateAction::EaseRateAction;
};

// (2^(10t) - 1) / 1023: exact at both ends.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseExponentialIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseExponentialOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseExponentialInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

// Pulls back a little before it goes (t below 0 early on).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

// Overshoots a little and settles back (t above 1 near the end).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    using ActionEase::ActionEase;
};

// ---------------------------------------------------------------------------------------------
// Instant actions

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    explicit CallFunc(std::function<void()> callback) : m_callback(std::move(callback)) {}
    std::function<void()> m_callback;
};

// Calls back with the target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    explicit CallFuncN(std::function<void(Node*)> callback) : m_callback(std::move(callback)) {}
    std::function<void(Node*)> m_callback;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // Hide

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // Show

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;

protected:
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

protected:
    explicit Place(const Vec2& position) : m_position(position) {}
    Vec2 m_position;
};

// Removes the target from its parent (with cleanup by default, which also ends its actions).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

protected:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

}  // namespace engine
