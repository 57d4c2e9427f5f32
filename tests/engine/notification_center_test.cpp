/*
 * Exercises posting by name through the shared notification center: who gets called, in what
 * order, and what happens when the list of observers changes during a post. Callbacks append a
 * label to `calls`, and the tests compare that list after each post, so both order and absence are
 * checked. The center is a singleton that outlives each test, so the fixture unregisters its keys
 * afterwards.
 */
#include <engine/NotificationCenter.h>
#include <engine/Ref.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::NotificationCenter;

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The callbacks capture the fixture by reference, so one left registered could run in a
        // later test against a destroyed object.
        for (const int& key : keys) center->removeAllObservers(&key);
    }
    NotificationCenter* center = NotificationCenter::getInstance();
    // Only the addresses matter: each element is a distinct observer identity, and the int values
    // are never read.
    int keys[4] = {};
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, CallsObserversOfTheNameInOrderWithTheObject) {
    engine::Ref object;
    engine::Ref* seen = nullptr;
    center->addObserver(&keys[0], "event_a", [&](engine::Ref* o) {
        calls.push_back("0");
        seen = o;
    });
    center->addObserver(&keys[1], "event_b", [&](engine::Ref*) { calls.push_back("1b"); });
    center->addObserver(&keys[1], "event_a", [&](engine::Ref*) { calls.push_back("1"); });
    // An observer is held once per name. `keys[1]` could join both event_b and event_a, but a
    // second callback for event_a does not replace or follow the first.
    center->addObserver(&keys[1], "event_a", [&](engine::Ref*) { calls.push_back("twice"); });  // ignored
    center->postNotification("event_a", &object);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(seen, &object);
    center->postNotification("nobody_listens");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(NotificationCenterTest, ObserversMayRemoveThemselvesAndOthersWhileCalled) {
    center->addObserver(&keys[0], "tick", [&](engine::Ref*) {
        calls.push_back("0");
        center->removeObserver(&keys[0], "tick");
    });
    center->addObserver(&keys[1], "tick", [&](engine::Ref*) {
        calls.push_back("1");
        // `keys[2]` is still waiting its turn in this very post, so the removal must take effect
        // at once, without making the walk miss `keys[3]`.
        center->removeAllObservers(&keys[2]);
    });
    center->addObserver(&keys[2], "tick", [&](engine::Ref*) { calls.push_back("2"); });
    center->addObserver(&keys[3], "tick", [&](engine::Ref*) { calls.push_back("3"); });

    center->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "1", "3"}));
    calls.clear();
    center->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "3"}));
}

TEST_F(NotificationCenterTest, ObserversAddedDuringAPostHearTheNextOne) {
    center->addObserver(&keys[0], "tick", [&](engine::Ref*) {
        calls.push_back("0");
        // Growing the list while it is being walked; the new one waits for the next post.
        center->addObserver(&keys[1], "tick", [&](engine::Ref*) { calls.push_back("1"); });
    });
    center->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"0"}));
    // The first callback tries to add `keys[1]` again here; as a duplicate it is ignored, so "1"
    // appears once.
    center->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "0", "1"}));
}

TEST_F(NotificationCenterTest, NestedPostsAndRemovalInsideThem) {
    center->addObserver(&keys[0], "outer", [&](engine::Ref*) {
        calls.push_back("outer");
        // The inner post runs to its end before the outer walk goes on, so the outer walk must
        // notice that `keys[2]` has gone.
        center->postNotification("inner");
    });
    center->addObserver(&keys[1], "inner", [&](engine::Ref*) {
        calls.push_back("inner");
        center->removeAllObservers(&keys[2]);
    });
    center->addObserver(&keys[2], "outer", [&](engine::Ref*) { calls.push_back("removed"); });
    center->postNotification("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

}  // namespace
