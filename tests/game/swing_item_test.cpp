// Swing items: speed, the two turn points, directions written outside (-180, 180], and the
// durations that would give no speed.
#include <cmath>

#include "SwingItem.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Builds kinematic items from property maps in a physics world of the test's own, then watches how
// their velocity changes while they are driven. Swing makes the item, and its speed is read
// straight afterwards, before a first update. Turns then alternates the item's Update with a world
// step, since Update chooses the velocity and the step is what moves the body. A turn is
// recognised by the velocity reversing.
class SwingItemTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        OwnWorld();
    }
    SwingItem* Swing(const std::string& name, const PropMap& keys) {
        PropMap extra = keys;
        extra["ItemType"] = "SwingItem";
        return Make<SwingItem>(Box(name, 400, 300, 80, 16, "kinematic", extra));
    }
    // Runs frames as the play layer does (items, then the world) and returns the points where the
    // item turned round.
    static std::vector<b2Vec2> Turns(SwingItem* item, int frames) {
        std::vector<b2Vec2> turns;
        for (int i = 0; i < frames; ++i) {
            // A copy, because Update changes m_Velocity in place; a reference would compare the
            // new velocity with itself and find no turn.
            const b2Vec2 before = item->m_Velocity;
            item->Update(1.f / 60.f);
            // Reversing from (5, 0) to (-5, 0) gives -25. An item at rest gives 0, so it adds no
            // turn.
            if (b2Dot(before, item->m_Velocity) < 0.f) {
                const b2Vec2& p = item->m_pBody->GetPosition();
                turns.push_back(b2Vec2(p.x * 32.f, p.y * 32.f));
            }
            GameLayer::s_ptrWorld->Step(1.f / 60.f, 20, 20);
        }
        return turns;
    }
};

TEST_F(SwingItemTest, GoesOutTurnsComesBackAndTurnsJustPastItsStart) {
    SwingItem* item =
        Swing("Platform_1", {{"Distance", "320"}, {"Duration", "2"}, {"MovingDirectionAngle", "0"}});
    EXPECT_FLOAT_EQ(item->m_Velocity.x, 5.f);  // 320 points = 10 m in 2 s
    EXPECT_FLOAT_EQ(item->m_Velocity.y, 0.f);
    EXPECT_FALSE(item->m_bIsReturning);
    EXPECT_TRUE(item->m_pBody->IsFixedRotation());
    // A 2 s leg is 120 frames, so turns fall near frames 120 and 240. The third is due near 360,
    // which is why it is checked only if present.
    const std::vector<b2Vec2> turns = Turns(item, 300);  // 5 s: out, back, and out again
    ASSERT_GE(turns.size(), 2u);
    // 5 m/s moves 2.67 points a frame: each turn lies within one frame past its mark.
    EXPECT_GE(turns[0].x, 720.f);
    EXPECT_LT(turns[0].x, 723.f);
    // The way back ends at the start, x 400, now crossed from above, so the overshoot lies below
    // the mark.
    EXPECT_LE(turns[1].x, 400.f);
    EXPECT_GT(turns[1].x, 397.f);
    for (const b2Vec2& t : turns) EXPECT_NEAR(t.y, 300.f, 1e-3f);
    if (turns.size() > 2) {
        EXPECT_GE(turns[2].x, 720.f);
    }
}

TEST_F(SwingItemTest, DirectionsAreReadIntoMinus180To180) {
    struct Case {
        float written, normal;
    };
    // The range is open at the bottom: -180 becomes 180, while 180 stays. Otherwise whole turns
    // are added or removed, as in 270 - 360 = -90 and 540 - 360 = 180.
    for (const Case& c : std::vector<Case>{{270.f, -90.f},
                                           {-90.f, -90.f},
                                           {450.f, 90.f},
                                           {-270.f, 90.f},
                                           {180.f, 180.f},
                                           {-180.f, 180.f},
                                           {540.f, 180.f},
                                           {-720.f, 0.f},
                                           {45.f, 45.f}})
        EXPECT_FLOAT_EQ(SwingItem::NormalizeDirection(c.written), c.normal) << c.written;
}

TEST_F(SwingItemTest, TwoHundredSeventyDegreesSwingsAsMinusNinety) {
    // Both go down 160 points and come back, again and again; neither sticks at the far end.
    SwingItem* written =
        Swing("Lift_1", {{"Distance", "160"}, {"Duration", "1"}, {"MovingDirectionAngle", "270"}});
    SwingItem* plain =
        Swing("Lift_2", {{"Distance", "160"}, {"Duration", "1"}, {"MovingDirectionAngle", "-90"}});
    EXPECT_FLOAT_EQ(written->m_fMovingDirectionAngle, -90.f);
    // 160 points are 5 m, covered in 1 s, and -90 degrees points down.
    EXPECT_NEAR(written->m_Velocity.y, -5.f, 1e-5f);
    EXPECT_NEAR(written->m_Velocity.x, 0.f, 1e-5f);
    std::vector<b2Vec2> a, b;
    // Both items share one world, so both are updated before a single step. Calling Turns for one
    // after the other would move the second item during the first one's run.
    for (int i = 0; i < 300; ++i) {
        for (SwingItem* item : {written, plain}) {
            const b2Vec2 before = item->m_Velocity;
            item->Update(1.f / 60.f);
            if (b2Dot(before, item->m_Velocity) < 0.f)
                (item == written ? a : b).push_back(32.f * item->m_pBody->GetPosition());
        }
        GameLayer::s_ptrWorld->Step(1.f / 60.f, 20, 20);
    }
    // Asserted, not just expected, because the loop below indexes b with a's size.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 4u);  // 5 s of 1 s legs
    // The far end is 300 - 160 = 140. The first turn, index 0, happens there, so even indexes
    // belong to it.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3f);
        // Turns alternate between the far end and the start: never twice in a row at one end.
        EXPECT_NEAR(a[i].y, i % 2 == 0 ? 140.f : 300.f, 6.f) << i;
    }
}

TEST_F(SwingItemTest, NoUsableDurationOrDistanceLeavesItStill) {
    // The cases are a missing, zero, fractional, negative and unreadable duration, and a zero
    // distance. Half a second counts as no duration because durations are cut to whole seconds.
    const std::vector<PropMap> cases = {
        {{"Distance", "320"}, {"MovingDirectionAngle", "0"}},
        {{"Distance", "320"}, {"Duration", "0"}},
        {{"Distance", "320"}, {"Duration", "0.5"}},
        {{"Distance", "320"}, {"Duration", "-3"}},
        {{"Distance", "0"}, {"Duration", "2"}},
        {{"Distance", "nan"}, {"Duration", "nan"}, {"MovingDirectionAngle", "inf"}},
    };
    int n = 0;
    for (const PropMap& keys : cases) {
        SCOPED_TRACE(n);
        // Clears the lines of the previous case, so the count of 1 below belongs to this item
        // alone.
        m_log.clear();
        SwingItem* item = Swing("Still_" + std::to_string(++n), keys);
        EXPECT_EQ(item->m_Velocity.x, 0.f);
        EXPECT_EQ(item->m_Velocity.y, 0.f);
        EXPECT_EQ(LogLinesWith("cannot move; it stays where it is"), 1);
        EXPECT_TRUE(Turns(item, 120).empty());
        // An empty list of turns would also fit an item drifting one way, so the position is
        // checked too.
        EXPECT_NEAR(item->m_pBody->GetPosition().x * 32.f, 400.f, 1e-3f);
        EXPECT_TRUE(item->m_pBody->GetLinearVelocity().IsValid());
    }
}

TEST_F(SwingItemTest, FractionalDurationsAreWholeSeconds) {
    SwingItem* item =
        Swing("Platform_1", {{"Distance", "320"}, {"Duration", "1.5"}, {"MovingDirectionAngle", "90"}});
    // 1.5 s is cut to 1 s: 10 m in 1 s gives 10 m/s. Rounding up would give 5, and the uncut value
    // 6.67.
    EXPECT_NEAR(item->m_Velocity.y, 10.f, 1e-5f);
    EXPECT_NEAR(item->m_Velocity.x, 0.f, 1e-5f);
}

TEST_F(SwingItemTest, AfterTheEndOfLevelScatterItIsNoLongerDriven) {
    SwingItem* item =
        Swing("Platform_1", {{"Distance", "320"}, {"Duration", "2"}, {"MovingDirectionAngle", "0"}});
    Turns(item, 10);
    item->Dismiss(3);
    const b2Vec2 scattered = item->m_pBody->GetLinearVelocity();
    item->Update(1.f / 60.f);
    // No world step lies between the two readings, so exact equality holds unless Update writes a
    // velocity.
    EXPECT_EQ(item->m_pBody->GetLinearVelocity(), scattered);
}

}  // namespace
