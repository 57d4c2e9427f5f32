// The scheduler: the order of per-frame updates and interval callbacks, interval/repeat/delay
// timing, pausing, and changes made from inside callbacks.

#include <engine/Node.h>
#include <engine/Scheduler.h>

#include <string>
#include <vector>

#include "scene_support.h"

using namespace engine;
using scene_test::Journal;

namespace {

class SchedulerTest : public scene_test::DirectorFixture {
protected:
    // Targets the scheduler calls; kept alive by the fixture.
    Node* target(const std::string& name) {
        auto* n = new scene_test::JNode(&journal, name);
        m_nodes.push_back(RefPtr<Node>(n));
        n->release();
        return n;
    }
    void run(int frames, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) scheduler.update(dt);
    }

    Scheduler scheduler;

private:
    std::vector<RefPtr<Node>> m_nodes;
};

}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationAndTimersAfterThemInRegistrationOrder) {
    Node* late = target("late");
    Node* first = target("first");
    Node* second = target("second");
    Node* early = target("early");
    scheduler.scheduleUpdate(late, 5);
    scheduler.schedule(
        first, "t1", [&](float) { journal.push_back("timer1"); }, 0.f, Node::kRepeatForever, 0.f);
    scheduler.scheduleUpdate(first, 0);
    scheduler.scheduleUpdate(second, 0);
    scheduler.schedule(
        early, "t2", [&](float) { journal.push_back("timer2"); }, 0.f, Node::kRepeatForever, 0.f);
    scheduler.scheduleUpdate(early, -1);

    run(1);
    EXPECT_EQ(journal,
              (Journal{"early:update", "first:update", "second:update", "late:update", "timer1", "timer2"}));
}

TEST_F(SchedulerTest, IntervalRepeatAndDelayDecideWhenCallbacksRun) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;                   // at 1/60 s
        std::vector<int> callFrames;  // 1-based frame numbers that call back
    };
    const Case cases[] = {
        {"every frame", 0.f, Node::kRepeatForever, 0.f, 3, {1, 2, 3}},
        {"every 0.1 s", 0.1f, Node::kRepeatForever, 0.f, 20, {6, 12, 18}},
        {"every 0.1 s, two repeats", 0.1f, 2, 0.f, 40, {6, 12, 18}},
        {"once after 0.25 s", 0.f, 0, 0.25f, 30, {15}},
        {"after 0.5 s then every 0.25 s, twice more", 0.25f, 2, 0.5f, 90, {30, 45, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = target("n");
        std::vector<int> calls;
        std::vector<float> elapsed;
        int frame = 0;
        scheduler.schedule(
            n, "key",
            [&](float e) {
                calls.push_back(frame);
                elapsed.push_back(e);
            },
            c.interval, c.repeat, c.delay);
        for (frame = 1; frame <= c.frames; ++frame) scheduler.update(1.f / 60.f);
        EXPECT_EQ(calls, c.callFrames);
        // Each call gets the time since the previous one (or since it was scheduled).
        for (size_t i = 0; i < calls.size(); ++i) {
            const int since = static_cast<int>(i == 0 ? calls[0] : calls[i] - calls[i - 1]);
            EXPECT_NEAR(elapsed[i], since / 60.f, 1e-4f);
        }
        EXPECT_EQ(scheduler.isScheduled(n, "key"), c.repeat == Node::kRepeatForever);
        scheduler.unscheduleAll(n);
    }
}

TEST_F(SchedulerTest, PausedTargetsHoldStillAndResumeWhereTheyWere) {
    Node* a = target("a");
    Node* b = target("b");
    int ticks = 0;
    scheduler.scheduleUpdate(a, 0);
    scheduler.scheduleUpdate(b, 0);
    scheduler.schedule(
        a, "tick", [&](float) { ++ticks; }, 0.1f, Node::kRepeatForever, 0.f);
    run(3);
    scheduler.pauseTarget(a);
    EXPECT_TRUE(scheduler.isTargetPaused(a));
    journal.clear();
    run(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(scene_test::only(journal, "a:").size(), 0u);
    EXPECT_EQ(scene_test::only(journal, "b:").size(), 30u);
    // Entries added while paused are paused too.
    int later = 0;
    scheduler.schedule(
        a, "later", [&](float) { ++later; }, 0.f, Node::kRepeatForever, 0.f);
    run(1);
    EXPECT_EQ(later, 0);

    scheduler.resumeTarget(a);
    run(3);  // 3 frames before the pause + 3 now = 0.1 s
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(later, 3);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesOrOthersAndScheduleMore) {
    Node* a = target("a");
    Node* b = target("b");
    int aCalls = 0, bCalls = 0, added = 0;
    scheduler.schedule(
        a, "self",
        [&](float) {
            ++aCalls;
            scheduler.unschedule(a, "self");
            scheduler.unscheduleUpdate(b);     // b's update ran already this frame; it must not run again
            scheduler.unschedule(b, "other");  // later in this frame: must not run
            for (int i = 0; i < 50; ++i) {     // enough to move the timer storage
                scheduler.schedule(
                    a, "new" + std::to_string(i), [&](float) { ++added; }, 0.f, Node::kRepeatForever, 0.f);
            }
        },
        0.f, Node::kRepeatForever, 0.f);
    scheduler.schedule(
        b, "other", [&](float) { ++bCalls; }, 0.f, Node::kRepeatForever, 0.f);
    scheduler.scheduleUpdate(b, 0);

    run(1);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(added, 0);  // new timers start next frame
    EXPECT_EQ(scene_test::only(journal, "b:update").size(), 1u);
    run(1);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(added, 50);
    EXPECT_EQ(scene_test::only(journal, "b:update").size(), 1u);
    EXPECT_FALSE(scheduler.isScheduled(a, "self"));

    // Scheduling a key again replaces the timer, even from inside its own callback.
    int replaced = 0;
    scheduler.schedule(
        b, "again",
        [&](float) {
            ++replaced;
            scheduler.schedule(
                b, "again", [&](float) { replaced += 10; }, 0.f, Node::kRepeatForever, 0.f);
        },
        0.f, Node::kRepeatForever, 0.f);
    run(3);
    EXPECT_EQ(replaced, 21);
}
