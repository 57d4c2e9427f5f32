// Action timing and composition, driven through the Director's frame loop with nodes in a running
// scene: every test counts frames of 1/60 s and checks what the nodes show in which frame.

#include <engine/Action.h>
#include <engine/Actions.h>
#include <engine/Animation.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/Node.h>
#include <engine/Ref.h>
#include <engine/Scene.h>
#include <engine/Sprite.h>
#include <engine/SpriteFrame.h>
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One frame at 60 per second, so 0.25 s is 15 frames and 1 s is 60.
constexpr float kDt = 1.f / 60.f;

// Base of the action tests. The Director is shared by the whole program, so it is reset before and
// after each test.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        // No fixed step: the tests pass their own frame time to mainLoop, up to 10 s in one frame.
        director()->setFixedDeltaTime(0.f);
        m_scene = Scene::create();
        director()->runWithScene(m_scene);
    }
    void TearDown() override { director()->reset(); }

    static Director* director() { return Director::getInstance(); }

    template <typename T = Node>
    T* addNode() {
        T* node = T::create();
        m_scene->addChild(node);
        return node;
    }

    // Runs n frames; frame() is the number of the frame being run (1 for the first).
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            // Counted before the loop runs, so callbacks fired inside it note the frame being run.
            ++m_frame;
            director()->mainLoop(dt);
        }
    }
    int frame() const { return m_frame; }

    // A callback that notes "<name>@<frame>".
    CallFunc* note(const std::string& name) {
        // name is copied into the callback, while m_frame is read only when it fires.
        return CallFunc::create([this, name] { m_notes.push_back(name + "@" + std::to_string(m_frame)); });
    }

    Scene* m_scene = nullptr;
    int m_frame = 0;
    std::vector<std::string> m_notes;
};

using Notes = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Single interval actions

struct IntervalCase {
    const char* name;
    // A function, because the table is built before any test runs and each test needs an action of
    // its own.
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    float start, half, end;
};

// How ctest and failure messages name a case.
inline void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.name;
}

class IntervalTiming : public ActionsTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalTiming, HalfWayAtFrame30AndDoneAtFrame60) {
    const IntervalCase& c = GetParam();
    Node* node = addNode();
    // Every case starts from this one state: x 10, y 20, 350 degrees, opacity 200 and scale 2 are
    // the start values in the table.
    node->setPosition(10.f, 20.f);
    node->setRotation(350.f);
    node->setOpacity(200);
    node->setScale(2.f);
    node->runAction(c.make());
    EXPECT_FLOAT_EQ(c.read(node), c.start) << "nothing changes before the first frame";
    frames(30);
    // Opacity and colour are whole numbers, so FadeIn's halfway value of 227.5 can only show as
    // 227 or 228; 0.51 leaves room for that.
    EXPECT_NEAR(c.read(node), c.half, 0.51f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(29);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "still running in frame 59";
    frames(1);
    EXPECT_FLOAT_EQ(c.read(node), c.end) << "exact end value in frame 60";
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << "done and removed in frame 60";
}

// By actions build on the start state: MoveBy goes from y 20 by -40 to -20, ScaleBy multiplies
// scale y 2 by 3 to 6 and passes 4 halfway, RotateBy turns 350 by -90 to 260. To actions end at
// the given value whatever the start. TintTo reads red, which is 255 on a new node.
INSTANTIATE_TEST_SUITE_P(
    Actions, IntervalTiming,
    ::testing::Values(IntervalCase{"MoveTo", [] { return MoveTo::create(1.f, Vec2(110.f, 0.f)); },
                                   [](Node* n) { return n->getPositionX(); }, 10.f, 60.f, 110.f},
                      IntervalCase{"MoveBy", [] { return MoveBy::create(1.f, Vec2(0.f, -40.f)); },
                                   [](Node* n) { return n->getPositionY(); }, 20.f, 0.f, -20.f},
                      IntervalCase{"ScaleTo", [] { return ScaleTo::create(1.f, 4.f); },
                                   [](Node* n) { return n->getScaleX(); }, 2.f, 3.f, 4.f},
                      IntervalCase{"ScaleBy", [] { return ScaleBy::create(1.f, 1.f, 3.f); },
                                   [](Node* n) { return n->getScaleY(); }, 2.f, 4.f, 6.f},
                      // The short way round: 350 -> 10 turns +20 degrees and ends at exactly 10.
                      IntervalCase{"RotateTo", [] { return RotateTo::create(1.f, 10.f); },
                                   [](Node* n) { return n->getRotation(); }, 350.f, 360.f, 10.f},
                      IntervalCase{"RotateBy", [] { return RotateBy::create(1.f, -90.f); },
                                   [](Node* n) { return n->getRotation(); }, 350.f, 305.f, 260.f},
                      IntervalCase{"FadeTo", [] { return FadeTo::create(1.f, 100); },
                                   [](Node* n) { return float(n->getOpacity()); }, 200.f, 150.f, 100.f},
                      IntervalCase{"FadeOut", [] { return FadeOut::create(1.f); },
                                   [](Node* n) { return float(n->getOpacity()); }, 200.f, 100.f, 0.f},
                      IntervalCase{"FadeIn", [] { return FadeIn::create(1.f); },
                                   [](Node* n) { return float(n->getOpacity()); }, 200.f, 227.5f, 255.f},
                      IntervalCase{"TintTo", [] { return TintTo::create(1.f, Color3B(55, 0, 0)); },
                                   [](Node* n) { return float(n->getColor().r); }, 255.f, 155.f, 55.f}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, ZeroDurationCompletesInTheFirstFrame) {
    Node* node = addNode();
    node->runAction(MoveTo::create(0.f, Vec2(5.f, 6.f)));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5.f, 6.f));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Both moves and the jump to the side add up: x is 100 from the first move plus 1000 from the
// game, y is 50 from the second. A move that wrote start plus progress each frame would wipe out
// the 1000.
TEST_F(ActionsTest, MoveByAddsOnTopOfOtherMoves) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    node->runAction(MoveBy::create(1.f, Vec2(0.f, 50.f)));
    frames(30);
    node->setPosition(node->getPosition() + Vec2(1000.f, 0.f));  // the game moves it meanwhile
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 1100.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50.f, 1e-3f);
}

TEST_F(ActionsTest, StartStateIsTakenWhenTheActionFirstRuns) {
    // Run before the node is placed: the move starts from where the node is when it begins.
    Node* node = Node::create();
    // The node is at 0 and outside the scene here. Had the action noted its start now, it would
    // end at 10 instead of 110.
    node->runAction(MoveBy::create(0.5f, Vec2(10.f, 0.f)));
    node->setPosition(100.f, 0.f);
    m_scene->addChild(node);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 110.f);
}

TEST_F(ActionsTest, JumpByFollowsParabolicHops) {
    Node* node = addNode();
    // Two hops in 1 s last 30 frames each and peak 15 frames in, while x grows evenly: a quarter
    // of 60 is 15 at the first peak.
    node->runAction(JumpBy::create(1.f, Vec2(60.f, 0.f), 30.f, 2));
    frames(15);  // t = 0.25: top of the first hop
    EXPECT_NEAR(node->getPositionY(), 30.f, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3f);
    frames(15);  // t = 0.5: between the hops
    EXPECT_NEAR(node->getPositionY(), 0.f, 1e-3f);
    frames(15);  // t = 0.75: top of the second hop
    EXPECT_NEAR(node->getPositionY(), 30.f, 1e-3f);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(60.f, 0.f));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, JumpToInPlaceHopsAndLandsExactly) {
    Node* node = addNode();
    node->setPosition(400.f, 256.f);
    // Start and target are the same point, so only the hop shows: halfway through its 30 frames y
    // is 256 + 30 = 286.
    node->runAction(JumpTo::create(0.5f, Vec2(400.f, 256.f), 30.f, 1));
    frames(15);
    EXPECT_NEAR(node->getPositionY(), 286.f, 1e-3f);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(400.f, 256.f));
}

TEST_F(ActionsTest, BlinkRestoresVisibilityWhenStoppedAndAtTheEnd) {
    Node* node = addNode();
    // The reference keeps the action alive after stopAction, so isDone can still be asked.
    RefPtr<Action> blink(node->runAction(Blink::create(1.f, 2)));
    frames(6);  // first quarter: the first half of each blink is hidden
    EXPECT_FALSE(node->isVisible());
    node->stopAction(blink.get());
    EXPECT_TRUE(node->isVisible()) << "stopping early puts back the visibility it had";
    EXPECT_TRUE(blink->isDone()) << "a stopped action counts as done";

    Node* hidden = addNode();
    hidden->setVisible(false);
    hidden->runAction(Blink::create(1.f, 3));
    frames(30);
    frames(30);
    EXPECT_FALSE(hidden->isVisible()) << "the end shows the visibility it started with";
    EXPECT_EQ(hidden->numberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Sequence, spawn, repeat

TEST_F(ActionsTest, SequenceRunsPartsInOrderWithCallbacksInTheirFrame) {
    Node* node = addNode();
    // The move ends at 0.5 s, frame 30, and the delay at 0.75 s, frame 45. Instant parts take no
    // time, so each fires in the frame where the part before it ends.
    node->runAction(Sequence::create({note("start"), MoveBy::create(0.5f, Vec2(30.f, 0.f)), note("moved"),
                                      DelayTime::create(0.25f), note("waited"), Hide::create()}));
    frames(1);
    EXPECT_EQ(m_notes, Notes({"start@1"}));
    frames(29);
    EXPECT_EQ(m_notes, Notes({"start@1", "moved@30"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    frames(14);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(m_notes, Notes({"start@1", "moved@30", "waited@45"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequencePartsStartFromWhereThePreviousPartLeftOff) {
    Node* node = addNode();
    // MoveBy must take its start when its turn comes, from the 100 that MoveTo reached. ScaleTo
    // has no length and so completes in frame 30 along with the second move.
    node->runAction(Sequence::create(MoveTo::create(0.25f, Vec2(100.f, 0.f)),
                                     MoveBy::create(0.25f, Vec2(0.f, 10.f)), ScaleTo::create(0.f, 3.f)));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 10.f));
    EXPECT_FLOAT_EQ(node->getScale(), 3.f);
}

TEST_F(ActionsTest, OneLongFrameGivesEveryPartItsStartAndEndInOrder) {
    Node* node = addNode();
    // The timed parts before the last delay add up to 0.1 + 0.1 + 0.15 = 0.35 s, the last being
    // three rounds of 0.05. A frame of 1 s passes through all of them and goes 0.65 s into the
    // delay of 5 s.
    node->runAction(Sequence::create(
        {MoveBy::create(0.1f, Vec2(10.f, 0.f)), note("a"), MoveBy::create(0.1f, Vec2(0.f, 10.f)), note("b"),
         Repeat::create(Sequence::create(note("r"), DelayTime::create(0.05f)), 3), note("c"),
         DelayTime::create(5.f), note("late")}));
    frames(1, 1.f);
    EXPECT_EQ(m_notes, Notes({"a@1", "b@1", "r@1", "r@1", "r@1", "c@1"}));
    EXPECT_EQ(node->getPosition(), Vec2(10.f, 10.f)) << "each move took its full share";
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1, 10.f);
    EXPECT_EQ(m_notes.back(), "late@2");
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatOfASequenceFiresItsCallbacksEachTime) {
    Node* node = addNode();
    RefPtr<Action> repeat(node->runAction(
        Repeat::create(Sequence::create({note("tick"), MoveBy::create(0.25f, Vec2(10.f, 0.f))}), 3)));
    // Three rounds of 15 frames need 45; this stops one short.
    frames(44);
    EXPECT_FALSE(repeat->isDone());
    frames(1);
    // Round two begins in the frame where round one ends, so its tick comes at 15, not 16, and the
    // third at 30. No round begins at 45, so no tick is added.
    EXPECT_EQ(m_notes, Notes({"tick@1", "tick@15", "tick@30"}));
    EXPECT_TRUE(repeat->isDone());
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << "three rounds of 0.25 s end in frame 45";
    frames(30);
    EXPECT_EQ(m_notes.size(), 3u);
}

TEST_F(ActionsTest, RepeatOfAnInstantActionRunsItNTimesAtOnce) {
    Node* node = addNode();
    // Three toggles take the node from visible to hidden, back, and to hidden again, all in one
    // frame.
    node->runAction(Repeat::create(ToggleVisibility::create(), 3));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnRunsInParallelAndLastsAsLongAsItsLongestPart) {
    Node* node = addNode();
    auto* spawn = Spawn::create({MoveBy::create(0.5f, Vec2(50.f, 0.f)), RotateBy::create(1.f, 90.f),
                                 Sequence::create(DelayTime::create(0.25f), note("quarter"))});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node->runAction(spawn);
    frames(15);
    EXPECT_EQ(m_notes, Notes({"quarter@15"}));
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    EXPECT_NEAR(node->getRotation(), 45.f, 1e-3f);
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f) << "the finished move stays put";
    frames(15);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverNeverEndsAndCarriesTimeOver) {
    Node* node = addNode();
    int rounds = 0;
    // rounds is captured by reference, so the action is stopped before the test returns.
    Action* forever = node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(1.f, 0.f)), CallFunc::create([&] { ++rounds; }))));
    // 10 s hold 20 rounds of 0.5 s. Time carried over between rounds keeps the count exact instead
    // of losing a little each time.
    frames(60 * 10);
    EXPECT_EQ(rounds, 20);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // 2.25 s are four rounds and 0.25 s of a fifth, half its move: x is 24 + 0.5.
    frames(1, 2.25f);  // four more rounds and half of the next
    EXPECT_EQ(rounds, 24);
    EXPECT_NEAR(node->getPositionX(), 24.5f, 1e-3f);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    frames(60);
    EXPECT_EQ(rounds, 24);
}

TEST_F(ActionsTest, CompositesCloneAndReverse) {
    Node* node = addNode();
    auto* seq = Sequence::create(MoveBy::create(0.25f, Vec2(40.f, 0.f)), RotateBy::create(0.25f, 30.f));
    // The sequence lasts 0.5 s, four times that is 2 s, and turning it round changes no length.
    EXPECT_FLOAT_EQ(Repeat::create(seq, 4)->reverse()->getDuration(), 2.f);
    EXPECT_EQ(Sequence::create(MoveTo::create(1.f, Vec2()), Hide::create())->reverse(), nullptr)
        << "a move to a point has no reverse";
    // A clone runs here, so seq itself stays unstarted and can still be reversed.
    node->runAction(seq->clone());
    // The delay matches the 0.5 s of the clone. Reversing also swaps the order: first 30 degrees
    // back, then 40 to the left.
    node->runAction(Sequence::create(DelayTime::create(0.5f), seq->reverse()));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 40.f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 30.f, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 0.f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Easing and speed

struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    float t, expected;
};

// How ctest and failure messages name a case.
inline void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name << " at t=" << c.t;
}

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, CurveAtT) {
    const EaseCase& c = GetParam();
    // Only the curve is asked for, so a plain delay serves as the inner action and nothing is run.
    ActionEase* ease = c.make(DelayTime::create(1.f));
    EXPECT_NEAR(ease->ease(c.t), c.expected, 1e-4f);
    // Each curve must start at 0 and end at 1, or an eased action would jump at its ends.
    EXPECT_NEAR(ease->ease(0.f), 0.f, 1e-6f);
    EXPECT_NEAR(ease->ease(1.f), 1.f, 1e-6f);
    // No frame loop runs here to empty the pool, so the actions made above are let go by hand.
    AutoreleasePool::shared().drain();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EaseValues,
    ::testing::Values(
        EaseCase{"In2", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, 0.5f, 0.25f},
        EaseCase{"Out2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }, 0.25f, 0.5f},
        EaseCase{"Out1", [](ActionInterval* a) { return EaseOut::create(a, 1.f); }, 0.3f, 0.3f},
        EaseCase{"InOut2Early", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); }, 0.25f, 0.125f},
        EaseCase{"InOut2Late", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); }, 0.75f, 0.875f},
        EaseCase{"ExpIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.5f,
                 31.f / 1023.f},
        EaseCase{"ExpOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.5f,
                 1.f - 31.f / 1023.f},
        EaseCase{"ExpInOutMid", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.5f,
                 0.5f},
        EaseCase{"ExpInOutQuarter", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.25f,
                 0.5f * 31.f / 1023.f},
        EaseCase{"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f,
                 0.5f * (1.f - std::cos(3.14159265f / 4.f))},
        EaseCase{"BackOutOvershoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.6f,
                 1.0993517f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, EasedMoveAndEasedSequenceKeepTheirEndsAndCallbacks) {
    Node* camera = addNode();
    // The easing wraps the move alone here, so the callback stays outside the curve and comes
    // after the full second.
    camera->runAction(Sequence::create(EaseExponentialInOut::create(MoveBy::create(1.f, Vec2(-400.f, 0.f))),
                                       note("arrived")));
    Node* star = addNode();
    // Here the easing wraps the whole sequence, so the callback inside it fires only when the
    // eased time reaches 1, in frame 30.
    star->runAction(
        EaseIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(0.f, 100.f)), note("eased")), 2.f));
    frames(15);
    // A quarter of the way in time, the exponential curve has given only half of 31/1023, about
    // 1.5 percent: x is near -6.
    EXPECT_NEAR(camera->getPositionX(), -400.f * 0.5f * 31.f / 1023.f, 0.01f);
    EXPECT_NEAR(star->getPositionY(), 100.f * 0.25f, 0.01f);  // t 0.5 eased to 0.25 of the sequence
    frames(15);
    EXPECT_EQ(m_notes, Notes({"eased@30"}));
    frames(30);
    EXPECT_FLOAT_EQ(camera->getPositionX(), -400.f);
    EXPECT_EQ(m_notes, Notes({"eased@30", "arrived@60"}));
}

TEST_F(ActionsTest, SpeedScalesProgress) {
    Node* node = addNode();
    // Held by the test, which changes the speed midway and asks isDone after the action has been
    // removed.
    RefPtr<Speed> speed(Speed::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), 0.5f));
    node->runAction(speed.get());
    // 60 frames at half speed are 0.5 s of the move; after the change 15 frames at double speed
    // give the other 0.5 s.
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3f);
    EXPECT_FALSE(speed->isDone());
    speed->setSpeed(2.f);
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_TRUE(speed->isDone());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    Node* held = addNode();
    held->runAction(Speed::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), 0.f));
    frames(120);
    EXPECT_FLOAT_EQ(held->getPositionX(), 0.f);
}

// ---------------------------------------------------------------------------------------------
// Frame animation

class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            SpriteFrame* f = SpriteFrame::create(nullptr, Rect(float(i) * 10.f, 0.f, 10.f, 10.f));
            // The pool is emptied while frames run, so the fixture holds a reference of its own
            // and gives it back in TearDown.
            f->retain();
            m_frames.push_back(f);
        }
        m_original = SpriteFrame::create(nullptr, Rect(0.f, 50.f, 20.f, 20.f));
        m_original->retain();
    }
    void TearDown() override {
        // Resets the Director first, while the frames still have the fixture's reference.
        ActionsTest::TearDown();
        for (SpriteFrame* f : m_frames) f->release();
        m_original->release();
    }
    // Index of the shown frame among m_frames, -1 for the original, -2 for anything else.
    int shown(Sprite* s) const {
        for (size_t i = 0; i < m_frames.size(); ++i) {
            if (s->getDisplayFrame() == m_frames[i]) return int(i);
        }
        return s->getDisplayFrame() == m_original ? -1 : -2;
    }
    Sprite* makeSprite() {
        Sprite* s = addNode<Sprite>();
        s->setDisplayFrame(m_original);
        return s;
    }
    std::vector<SpriteFrame*> m_frames;
    SpriteFrame* m_original = nullptr;
};

TEST_F(AnimateTest, FramesChangeInTheFrameTheirTimeComes) {
    Sprite* sprite = makeSprite();
    Animation* animation = Animation::create(m_frames, 0.1f);  // 6 frames of 1/60 s per picture
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    RefPtr<Action> animate(sprite->runAction(Animate::create(animation)));
    EXPECT_EQ(shown(sprite), -1);
    std::vector<int> seen;
    for (int i = 0; i < 18; ++i) {
        frames(1);
        seen.push_back(shown(sprite));
    }
    // The switch at 0.1 s falls in frame 6, so the first picture shows in frames 1 to 5, the
    // second in 6 to 11 and the third from 12 on. The last frame of the run, 18, keeps the third
    // picture.
    EXPECT_EQ(seen, std::vector<int>({0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(animate->isDone());
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    frames(5);
    EXPECT_EQ(shown(sprite), 2) << "the last picture stays";
}

TEST_F(AnimateTest, RestoreOriginalFrameAndDelayUnits) {
    Sprite* sprite = makeSprite();
    Animation* animation = Animation::create();
    // Units times the delay per unit give the time: 2 units of 0.05 are 0.1 s for the first
    // picture, 1 unit is 0.05 s for the second, 9 frames in all.
    animation->addSpriteFrame(m_frames[0], 2.f);
    animation->addSpriteFrame(m_frames[1], 1.f);
    animation->setDelayPerUnit(0.05f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    frames(5);
    EXPECT_EQ(shown(sprite), 0);
    frames(1);  // 0.1 s: the second picture
    EXPECT_EQ(shown(sprite), 1);
    frames(3);  // 0.15 s: done, the original picture is back
    EXPECT_EQ(shown(sprite), -1);
}

TEST_F(AnimateTest, LoopsAndRepeatForeverStartOverOnTime) {
    Sprite* looped = makeSprite();
    // The third argument is the number of rounds: two of 0.3 s end in frame 36.
    looped->runAction(Animate::create(Animation::create(m_frames, 0.1f, 2)));
    Sprite* forever = makeSprite();
    forever->runAction(RepeatForever::create(Animate::create(Animation::create(m_frames, 0.1f))));
    frames(17);
    EXPECT_EQ(shown(looped), 2);
    EXPECT_EQ(shown(forever), 2);
    frames(1);  // 0.3 s: second round
    EXPECT_EQ(shown(looped), 0);
    EXPECT_EQ(shown(forever), 0);
    // Frame 36: the looped one is done and keeps its last picture, while the endless one is
    // already back at the first.
    frames(18);
    EXPECT_EQ(shown(looped), 2);
    EXPECT_EQ(looped->numberOfRunningActions(), 0u);
    EXPECT_EQ(shown(forever), 0);
    EXPECT_EQ(forever->numberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, RetainedOneShotAnimationCanBePlayedAgainOnceDone) {
    Sprite* sprite = makeSprite();
    // The reference outlives the first run; a second runAction must start the same objects afresh,
    // including the inner Animate.
    RefPtr<Action> shake(Speed::create(Animate::create(Animation::create(m_frames, 0.1f)), 1.f));
    EXPECT_FALSE(shake->isDone()) << "not played yet";
    sprite->runAction(shake.get());
    frames(18);
    EXPECT_TRUE(shake->isDone());
    sprite->runAction(shake.get());
    frames(1);
    EXPECT_EQ(shown(sprite), 0);
    EXPECT_FALSE(shake->isDone());
}

TEST_F(AnimateTest, SpriteDestroyedMidAnimationIsLeftAlone) {
    // Its actions go with it, without restoring anything on the half-destroyed sprite.
    Sprite* sprite = makeSprite();
    Animation* animation = Animation::create(m_frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // Both actions would put something back when stopped: the original picture and the visibility.
    sprite->runAction(Blink::create(1.f, 4));
    frames(7);
    EXPECT_EQ(shown(sprite), 1);
    // The scene held the last reference, so the sprite is destroyed with both actions still
    // running.
    sprite->removeFromParentAndCleanup(false);
    frames(30);  // ASan reports any touch of the freed sprite
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

TEST_F(AnimateTest, CacheKeepsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimation(Animation::create(m_frames, 0.1f), "walk");
    frames(1);  // the pool is drained; the cache holds it
    ASSERT_NE(cache->getAnimation("walk"), nullptr);
    EXPECT_EQ(cache->getAnimation("walk")->getFrames().size(), 3u);
    EXPECT_EQ(cache->getAnimation("run"), nullptr);
    cache->removeAnimation("walk");
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The action manager

TEST_F(ActionsTest, ActionsAddedDuringTheUpdateStartNextFrame) {
    Node* node = addNode();
    // The new sequence is added while the manager is stepping this node's actions.
    node->runAction(CallFunc::create(
        [&] { node->runAction(Sequence::create(note("second"), MoveBy::create(0.f, Vec2(1.f, 0.f)))); }));
    frames(1);
    EXPECT_TRUE(m_notes.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(m_notes, Notes({"second@2"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.f);
}

TEST_F(ActionsTest, StoppingFromInsideASequenceEndsItThere) {
    Node* node = addNode();
    Node* other = addNode();
    other->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    // The second part stops the very sequence it runs in, and another node's move. "never" would
    // be due in the same frame, so the sequence must look again after each part.
    node->runAction(Sequence::create({note("a"), CallFunc::create([&] {
                                          node->stopAllActions();
                                          other->stopAllActions();
                                      }),
                                      note("never")}));
    node->runAction(RotateBy::create(1.f, 90.f));
    frames(3);
    EXPECT_EQ(m_notes, Notes({"a@1"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    Node* node = addNode();
    // Keeps the node alive after its removal so that its state can be read.
    node->retain();
    node->runAction(
        Sequence::create({MoveBy::create(0.1f, Vec2(5.f, 0.f)), RemoveSelf::create(), note("never")}));
    // The move takes 6 frames; the rest give "never" time to show up if the sequence went on.
    frames(10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_TRUE(m_notes.empty());
    EXPECT_EQ(node->getReferenceCount(), 1u) << "only our own reference is left";
    node->release();

    // Without anyone else holding it, the node goes once the step is over.
    Node* gone = addNode();
    gone->runAction(Sequence::create(RemoveSelf::create(), note("never")));
    frames(2);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    EXPECT_TRUE(m_notes.empty());
}

TEST_F(ActionsTest, ByTagAndDestroyedTargets) {
    Node* node = addNode();
    Action* tagged = MoveBy::create(1.f, Vec2(10.f, 0.f));
    tagged->setTag(7);
    node->runAction(tagged);
    node->runAction(RotateBy::create(1.f, 10.f));
    EXPECT_EQ(node->getActionByTag(7), tagged);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    // A node destroyed with running actions takes them along.
    Node* doomed = addNode();
    doomed->runAction(RepeatForever::create(RotateBy::create(1.f, 10.f)));
    frames(1);
    doomed->removeFromParentAndCleanup(false);
    frames(60);  // no step may touch the freed node (ASan watches)
    // 61 frames have passed since the start, one more than the 1 s turn needs: the other node's
    // actions were not disturbed.
    EXPECT_NEAR(node->getRotation(), 10.f, 1e-3f);
}

TEST_F(ActionsTest, TargetsOutsideARunningSceneHoldStill) {
    Node* node = Node::create();
    // Nothing else holds the node while it is outside the scene.
    node->retain();
    node->runAction(MoveBy::create(0.5f, Vec2(10.f, 0.f)));
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    m_scene->addChild(node);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-3f);
    node->removeFromParentAndCleanup(false);  // leaves the scene: paused, keeps its actions
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-3f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    m_scene->addChild(node);
    // 15 frames before the pause and 15 now make the full 0.5 s, so the move completes as if never
    // interrupted.
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    node->release();
}

TEST_F(ActionsTest, UnusableNumbersBecomeSafeOnes) {
    int errors = errorLineCount();
    Node* node = addNode();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The duration becomes 0 and the infinite x 0, while the usable y of 3 is kept.
    node->runAction(MoveBy::create(nan, Vec2(inf, 3.f)));
    node->runAction(Sequence::create(DelayTime::create(-1.f), note("now")));
    // At speed 1 a turn of 60 degrees in 1 s gives 1 degree per frame, the value expected below.
    node->runAction(Speed::create(RotateBy::create(1.f, 60.f), nan));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(0.f, 3.f)) << "no time and no distance: done at once";
    EXPECT_EQ(m_notes, Notes({"now@1"}));
    EXPECT_NEAR(node->getRotation(), 1.f, 1e-4f) << "a speed that is not a number stays 1";
    // Calls the manager directly, so the bad times reach it without passing through mainLoop.
    Director::getInstance()->getActionManager()->update(nan);
    Director::getInstance()->getActionManager()->update(-5.f);
    EXPECT_NEAR(node->getRotation(), 1.f, 1e-4f) << "unusable frame times hold everything still";
    EXPECT_GT(errorLineCount(), errors);
}

}  // namespace
