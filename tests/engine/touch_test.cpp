// Touch dispatch: targeted handlers by priority with claiming and swallowing, multi-touch handlers
// with what nobody swallowed, previous locations, changes during dispatch, and touch layers.

#include <engine/Director.h>
#include <engine/Scene.h>
#include <engine/Touch.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene_support.h"

using namespace engine;
using scene_test::Journal;

namespace {

// Joins the ids without a separator, so {1, 2} gives "12". That stays readable because the tests
// use single-digit ids.
std::string ids(const std::vector<Touch*>& touches) {
    std::string s;
    for (const Touch* t : touches) s += std::to_string(t->id);
    return s;
}

// Writes each call into the shared journal and lets a function passed in decide whether a touch is
// claimed, so one class can play every targeted handler.
class Targeted : public TargetedTouchDelegate {
public:
    Targeted(Journal* journal, std::string name, std::function<bool(const Touch&)> claims)
        : m_journal(journal), m_name(std::move(name)), m_claims(std::move(claims)) {}
    bool onTouchBegan(Touch* t) override {
        // Noted before the hook runs, so the entry is there even if the hook changes the handlers.
        note("began", *t);
        // Lets a test alter the dispatcher in the middle of a dispatch. An empty function means
        // there is no hook.
        if (onBegan) onBegan();
        return m_claims(*t);
    }
    void onTouchMoved(Touch* t) override { note("moved", *t); }
    void onTouchEnded(Touch* t) override { note("ended", *t); }
    void onTouchCancelled(Touch* t) override { note("cancelled", *t); }
    std::function<void()> onBegan;

private:
    // Entries have the form name:phase:id, for example "a:began:1"; the expected journals are
    // written the same way.
    void note(const char* what, const Touch& t) {
        m_journal->push_back(m_name + ":" + what + ":" + std::to_string(t.id));
    }
    // Not owned. The journal has to outlive the handler.
    Journal* m_journal;
    std::string m_name;
    std::function<bool(const Touch&)> m_claims;
};

// Makes one entry per call, not per touch: both fingers in one call read "m:began:12", while two
// calls would leave two entries.
class Multi : public MultiTouchDelegate {
public:
    Multi(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void onTouchesBegan(const std::vector<Touch*>& t) override { note("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { note("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { note("ended", t); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { note("cancelled", t); }

private:
    void note(const char* what, const std::vector<Touch*>& t) {
        m_journal->push_back(m_name + ":" + what + ":" + ids(t));
    }
    Journal* m_journal;
    std::string m_name;
};

const auto kAll = [](const Touch&) { return true; };
const auto kNone = [](const Touch&) { return false; };
// Claims finger 1 and declines the rest, so one event can hold a claimed and an unclaimed touch
// side by side.
const auto kOnly1 = [](const Touch& t) { return t.id == 1; };

struct Handler {
    std::string name;
    int priority;
    std::function<bool(const Touch&)> claims;  // null: a multi-touch handler
    // Used only for targeted handlers; registering a multi-touch handler does not pass it on.
    bool swallows;
};

struct Event {
    TouchPhase phase;
    // The fingers that arrive together in a single dispatch call.
    std::vector<int> ids;
};

struct DispatchCase {
    const char* name;
    std::vector<Handler> handlers;  // in registration order
    std::vector<Event> events;
    // The whole journal in order. It is compared for equality, so an extra call fails the case
    // just as a missing one does.
    Journal expected;
};

// Builds new Touch objects for every event, so the id is the only thing that ties a move or an end
// to the earlier began. Locations follow from the id: finger 2 is at (20, 0).
std::vector<Touch> touchesFor(const std::vector<int>& ids) {
    std::vector<Touch> touches;
    for (int id : ids) {
        Touch t;
        t.id = id;
        t.location = Vec2(10.f * id, 0);
        touches.push_back(t);
    }
    return touches;
}

}  // namespace

TEST(TouchDispatcherTest, DispatchFollowsPriorityClaimAndSwallow) {
    const TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended;
    // Each row holds the handlers, the events and the journal they must give. In the row with
    // "low" and "one", fingers 1 and 2 go down together: "one" runs first at -10 and takes 1,
    // declines 2, and "low" takes 2. The later moves and ends then go straight to the owner,
    // without asking the other handler again.
    const DispatchCase cases[] = {
        {"lower priority first",
         {{"a", 0, kNone, true}, {"b", -10, kNone, true}},
         {{B, {1}}},
         {"b:began:1", "a:began:1"}},
        {"equal priority: latest registered first",
         {{"a", 0, kNone, true}, {"b", 0, kNone, true}, {"c", 0, kNone, true}},
         {{B, {1}}},
         {"c:began:1", "b:began:1", "a:began:1"}},
        {"a swallowing claimer hides the touch from later and multi-touch handlers",
         {{"a", -10, kAll, true}, {"b", 0, kAll, true}, {"m", 0, nullptr, false}},
         {{B, {1}}, {M, {1}}, {E, {1}}},
         {"a:began:1", "a:moved:1", "a:ended:1"}},
        {"a claimer that does not swallow shares the touch",
         {{"a", -10, kAll, false}, {"b", 0, kAll, true}, {"m", 0, nullptr, false}},
         {{B, {1}}, {M, {1}}, {E, {1}}},
         {"a:began:1", "b:began:1", "a:moved:1", "b:moved:1", "a:ended:1", "b:ended:1"}},
        {"a touch nobody claims goes on to multi-touch handlers",
         {{"a", -10, kNone, true}, {"m", 0, nullptr, false}},
         {{B, {1}}, {M, {1}}, {E, {1}}},
         {"a:began:1", "m:began:1", "m:moved:1", "m:ended:1"}},
        {"moves and ends of a claimed touch reach only its claimer",
         {{"low", 0, kAll, true}, {"one", -10, kOnly1, true}},
         {{B, {1, 2}}, {M, {1, 2}}, {E, {2}}, {E, {1}}},
         {"one:began:1", "one:began:2", "low:began:2", "one:moved:1", "low:moved:2", "low:ended:2",
          "one:ended:1"}},
        {"multi-touch handlers get only the unswallowed touches, by priority",
         {{"one", -10, kOnly1, true}, {"m1", 5, nullptr, false}, {"m0", 0, nullptr, false}},
         {{B, {1, 2}}, {M, {1, 2}}},
         {"one:began:1", "one:began:2", "m0:began:2", "m1:began:2", "one:moved:1", "m0:moved:2",
          "m1:moved:2"}},
        {"events for fingers never seen going down are dropped",
         {{"a", 0, kAll, true}, {"m", 0, nullptr, false}},
         {{M, {3}}, {E, {3}}},
         {}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        // New for each case, because several rows leave a finger down that would otherwise carry
        // over into the next.
        TouchDispatcher dispatcher;
        // The dispatcher is given raw pointers. Holding the handlers through unique_ptr keeps
        // their addresses fixed while the vector grows.
        std::vector<std::unique_ptr<Targeted>> targeted;
        std::vector<std::unique_ptr<Multi>> multi;
        for (const Handler& h : c.handlers) {
            // A null claims function marks a multi-touch handler, so this test picks the kind of
            // registration.
            if (h.claims) {
                targeted.push_back(std::make_unique<Targeted>(&journal, h.name, h.claims));
                dispatcher.addTargetedDelegate(targeted.back().get(), h.priority, h.swallows);
            } else {
                multi.push_back(std::make_unique<Multi>(&journal, h.name));
                dispatcher.addMultiTouchDelegate(multi.back().get(), h.priority);
            }
        }
        for (const Event& e : c.events) dispatcher.dispatch(e.phase, touchesFor(e.ids));
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(TouchDispatcherTest, TouchesCarryStartAndPreviousLocations) {
    TouchDispatcher dispatcher;
    std::vector<Touch> seen;
    struct Keeper : TargetedTouchDelegate {
        // A local class cannot use the test's local variables directly, so the vector is reached
        // through a pointer that must be set before the first dispatch.
        std::vector<Touch>* seen;
        bool onTouchBegan(Touch* t) override {
            // Stores a copy, since the values have to be compared after later events have moved
            // the touch on.
            seen->push_back(*t);
            return true;
        }
        void onTouchMoved(Touch* t) override { seen->push_back(*t); }
        void onTouchEnded(Touch* t) override { seen->push_back(*t); }
    } keeper;
    keeper.seen = &seen;
    dispatcher.addTargetedDelegate(&keeper, 0, true);
    // Each event brings only an id and a current location; the start and previous locations
    // checked below must come from what the dispatcher remembers.
    auto at = [](int id, float x, float y) {
        Touch t;
        t.id = id;
        t.location = Vec2(x, y);
        return std::vector<Touch>{t};
    };
    dispatcher.dispatch(TouchPhase::Began, at(4, 10, 10));
    dispatcher.dispatch(TouchPhase::Moved, at(4, 15, 12));
    dispatcher.dispatch(TouchPhase::Moved, at(4, 30, 20));
    dispatcher.dispatch(TouchPhase::Ended, at(4, 31, 21));
    ASSERT_EQ(seen.size(), 4u);
    // A finger that has just gone down has no earlier position, so its previous location is its
    // own.
    EXPECT_EQ(seen[0].previousLocation, Vec2(10, 10));
    EXPECT_EQ(seen[2].previousLocation, Vec2(15, 12));
    // From (15, 12) to (30, 20): 30 - 15 = 15 and 20 - 12 = 8.
    EXPECT_EQ(seen[2].getDelta(), Vec2(15, 8));
    EXPECT_EQ(seen[3].previousLocation, Vec2(30, 20));
    // The start remains the point where the finger went down, through both moves and the end.
    EXPECT_EQ(seen[3].getStartLocation(), Vec2(10, 10));
    // The end releases the finger, so nothing is held for id 4 any more.
    EXPECT_EQ(dispatcher.getTouchesDown(), 0u);
}

TEST(TouchDispatcherTest, HandlersChangedDuringDispatchTakeEffectSafely) {
    Journal journal;
    TouchDispatcher dispatcher;
    auto first = std::make_unique<Targeted>(&journal, "first", kNone);
    auto second = std::make_unique<Targeted>(&journal, "second", kNone);
    // Created now but registered only from inside the hook, so it must not be called for the event
    // already under way.
    auto added = std::make_unique<Targeted>(&journal, "added", kNone);
    dispatcher.addTargetedDelegate(second.get(), 0, true);
    // Registered second but run first, because -1 comes before 0. Its hook therefore acts while
    // "second" is still waiting for its turn.
    dispatcher.addTargetedDelegate(first.get(), -1, true);
    // Removes a handler whose turn is still to come, adds one that would sort ahead of the current
    // one, and removes the running handler itself. The objects live on in their unique_ptrs; only
    // their registration changes.
    first->onBegan = [&] {
        dispatcher.removeDelegate(second.get());
        dispatcher.addTargetedDelegate(added.get(), -5, true);
        dispatcher.removeDelegate(first.get());
    };
    dispatcher.dispatch(TouchPhase::Began, touchesFor({1}));
    // "second" is skipped although it was registered when the event began, and "added" has to wait
    // for the next event.
    EXPECT_EQ(journal, (Journal{"first:began:1"}));
    journal.clear();
    dispatcher.dispatch(TouchPhase::Began, touchesFor({2}));
    // From the next event on only "added" is left.
    EXPECT_EQ(journal, (Journal{"added:began:2"}));
}

TEST(TouchDispatcherTest, CancelAllAndTurningEventsOffReleaseHeldTouches) {
    Journal journal;
    TouchDispatcher dispatcher;
    Targeted holder(&journal, "a", kAll);
    dispatcher.addTargetedDelegate(&holder, 0, true);
    dispatcher.dispatch(TouchPhase::Began, touchesFor({1}));
    // Finger 1 is held at this point. Turning events off cancels it, so its claimer is not left
    // waiting for an end that will not arrive.
    dispatcher.setDispatchEvents(false);
    // Fingers down while events are off are ignored for their whole life.
    dispatcher.dispatch(TouchPhase::Began, touchesFor({2}));
    dispatcher.setDispatchEvents(true);
    // Neither finger is known now: 1 was cancelled and 2 went down while events were off. The move
    // and the end are both dropped.
    dispatcher.dispatch(TouchPhase::Moved, touchesFor({1, 2}));
    dispatcher.dispatch(TouchPhase::Ended, touchesFor({1, 2}));
    // Going down again makes finger 2 a new touch, and it is delivered as usual.
    dispatcher.dispatch(TouchPhase::Began, touchesFor({2}));
    EXPECT_EQ(journal, (Journal{"a:began:1", "a:cancelled:1", "a:began:2"}));
}

namespace {

// Records which of the two ways a touch arrived: "began" for one at a time, "multi" for all at
// once.
class TouchLayer : public Layer {
public:
    explicit TouchLayer(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {
        init();
    }
    bool onTouchBegan(Touch* t) override {
        m_journal->push_back(m_name + ":began:" + std::to_string(t->id));
        // Claims every touch, so whether others see it too depends only on the swallow setting.
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>& t) override {
        m_journal->push_back(m_name + ":multi:" + ids(t));
    }

private:
    Journal* m_journal;
    std::string m_name;
};

class TouchLayerTest : public scene_test::DirectorFixture {};

}  // namespace

TEST_F(TouchLayerTest, LayersRegisterWhileRunningInTheirMode) {
    Scene* scene = Scene::create();
    auto* targeted = scene_test::make<TouchLayer>(&journal, "t");
    targeted->setTouchMode(TouchMode::OneByOne);
    targeted->setTouchPriority(-5);
    // Without this the targeted layer, which claims everything, would keep the touch from the
    // other layer.
    targeted->setSwallowsTouches(false);
    // Enabled before the layer is in a running scene; this only takes effect once the scene runs.
    targeted->setTouchEnabled(true);
    auto* multi = scene_test::make<TouchLayer>(&journal, "m");
    multi->setTouchEnabled(true);  // all at once by default
    scene->addChild(targeted);
    scene->addChild(multi);
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();

    dispatcher->dispatch(TouchPhase::Began, touchesFor({1}));
    EXPECT_TRUE(journal.empty());  // not running yet

    director()->runWithScene(scene);
    // Each began uses a new id, because the earlier fingers are never lifted in this test.
    dispatcher->dispatch(TouchPhase::Began, touchesFor({2}));
    EXPECT_EQ(journal, (Journal{"t:began:2", "m:multi:2"}));

    journal.clear();
    multi->setTouchEnabled(false);
    // Changed while the layer is registered and running; the layer must go on receiving touches
    // after it.
    targeted->setSwallowsTouches(true);
    dispatcher->dispatch(TouchPhase::Began, touchesFor({3}));
    EXPECT_EQ(journal, (Journal{"t:began:3"}));

    journal.clear();
    multi->setTouchEnabled(true);
    // Leaving the scene must also end the registration. If it stayed, this layer would claim and
    // swallow finger 4 and "m" would get nothing.
    targeted->removeFromParentAndCleanup(true);
    dispatcher->dispatch(TouchPhase::Began, touchesFor({4}));
    EXPECT_EQ(journal, (Journal{"m:multi:4"}));
}
