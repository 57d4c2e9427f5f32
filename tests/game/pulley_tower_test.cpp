// Pulley wheels and grounds, towers, and the pulley's three drawn ropes.
#include "JointFactory.h"
#include "PulleyGround.h"
#include "PulleyWheel.h"
#include "Rope.h"
#include "Tower.h"
#include "VRope.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Fixture for the tests below. Each one gets the world made by OwnWorld after the base set-up, and
// builds its items straight into it.
class PulleyTowerTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        OwnWorld();
    }
    void TearDown() override {
        // Rope::s_VRopes is static and outlives a test, so the ropes go before the base teardown.
        // Ropes left behind would spoil the count of exactly three that the rope test expects.
        Rope::RemoveRope();
        PlayFixture::TearDown();
    }
};

TEST_F(PulleyTowerTest, AWheelsBodyIsTenPointsNarrowerThanItsPicture) {
    auto* round = Make<PulleyWheel>(Box("PulleyWheel_1", 100, 300, 60, 60, "static",
                                        {{"ItemType", "PulleyWheel"}, {"ItemShape", "Circle"}}));
    ASSERT_NE(round, nullptr);
    // Shapes are in metres at 32 points each. The 60-point picture less 10 leaves a width of 50,
    // so the radius is 25.
    EXPECT_FLOAT_EQ(round->m_pFixture->GetShape()->m_radius * 32.f, 25.f);
    auto* box =
        Make<PulleyWheel>(Box("PulleyWheel_2", 300, 300, 60, 40, "static", {{"ItemType", "PulleyWheel"}}));
    const auto* shape = static_cast<const b2PolygonShape*>(box->m_pFixture->GetShape());
    // Vertices 0 and 1 are the ends of the box's lower edge, so their distance is the body's
    // width: 60 - 10 = 50. The height is not checked.
    EXPECT_FLOAT_EQ(shape->m_vertices[1].x * 32.f - shape->m_vertices[0].x * 32.f, 50.f);
}

TEST_F(PulleyTowerTest, APulleyGroundCollidesWithNothing) {
    auto* ground =
        Make<PulleyGround>(Box("PulleyGround_1", 100, 300, 16, 16, "static", {{"ItemType", "PulleyGround"}}));
    ASSERT_NE(ground, nullptr);
    // Box2D's default filter needs each fixture's category to meet the other's mask. With no
    // category bit set that test fails against every mask.
    EXPECT_EQ(ground->m_pFixture->GetFilterData().categoryBits, 0);
    // A box dropped on it falls through.
    GameItem* box = Make(Box("Box_1", 100, 340, 20, 20));
    // One second of simulated time. The box starts 40 points above the ground item, so ending
    // below 250 means it went past it at 300.
    for (int i = 0; i < 60; ++i) GameLayer::s_ptrWorld->Step(1.f / 60.f, 20, 20);
    EXPECT_LT(box->m_pBody->GetPosition().y * 32.f, 250.f);
}

TEST_F(PulleyTowerTest, TowersTakeTheOutlineOfTheirPictureSet) {
    struct Case {
        const char* picture;
        int vertices;  // of the chain loop; 0 for the box
    };
    const std::vector<Case> cases = {{"GameItems/SmallGarden/SmallGarden_Tower.png", 12},
                                     {"GameItems/StarrySky/StarrySky_Tower.png", 13},
                                     {"GameItems/Station/Station_Tower.png", 12},
                                     {"GameItems/Common/WoodBox.png", 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ++n;
        // The running number gives each tower its own name and puts them 200 points apart, so the
        // 112-point wide towers do not overlap.
        auto* tower = Make<Tower>(Box("Tower_" + std::to_string(n), 200 * n, 100, 112, 190, "static",
                                      {{"ItemType", "Tower"}, {"ItemResource", c.picture}}));
        ASSERT_NE(tower, nullptr);
        const b2Shape* shape = tower->m_pFixture->GetShape();
        if (c.vertices == 0) {
            EXPECT_EQ(shape->GetType(), b2Shape::e_polygon);
            EXPECT_EQ(static_cast<const b2PolygonShape*>(shape)->m_count, 4);
        } else {
            ASSERT_EQ(shape->GetType(), b2Shape::e_chain);
            // A looped chain stores its first vertex again at the end: 12 outline points give a
            // count of 13, and 13 give 14.
            EXPECT_EQ(static_cast<const b2ChainShape*>(shape)->m_count, c.vertices + 1);  // closed loop
        }
    }
    // A picture of no set keeps the level's own outline.
    auto* own = Make<Tower>(Box("Tower_9", 100, 500, 60, 60, "static",
                                {{"ItemType", "Tower"}, {"ItemVertice", "0,0,60,0,30,60"}}));
    // The text holds three x,y pairs, hence a triangle. A fallback to the plain box would give 4.
    EXPECT_EQ(static_cast<const b2PolygonShape*>(own->m_pFixture->GetShape())->m_count, 3);
}

TEST_F(PulleyTowerTest, APulleyDrawsItsThreeRopes) {
    Make(Box("PulleyGround_1", 100, 400, 16, 16, "static", {{"ItemType", "PulleyGround"}}));
    Make(Box("PulleyGround_2", 300, 400, 16, 16, "static", {{"ItemType", "PulleyGround"}}));
    Make(Box("Left_1", 100, 250, 40, 40));
    Make(Box("Right_1", 300, 300, 40, 40));
    // The joint refers to its grounds and items by name, so all four are made before it.
    PropMap props = {{"ItemType", "b2PulleyJoint"},
                     {"ItemName", "Pulley_1"},
                     {"PulleyGroundA", "PulleyGround_1"},
                     {"PulleyGroundB", "PulleyGround_2"},
                     {"GameItemA", "Left_1"},
                     {"GameItemB", "Right_1"},
                     {"Ratio", "1"}};
    JointFactory::CreateJoint(props);
    ASSERT_EQ(Rope::s_VRopes.size(), 3u);
    // One rope point for each 8 points of length, rounded down. The grounds are 300 - 100 = 200
    // apart, giving 25; the left box hangs 400 - 250 = 150 below its ground, giving 18; the right
    // one 400 - 300 = 100, giving 12.
    EXPECT_EQ(Rope::s_VRopes[0]->m_nNumPoints, 200 / 8);
    EXPECT_EQ(Rope::s_VRopes[1]->m_nNumPoints, 150 / 8);
    EXPECT_EQ(Rope::s_VRopes[2]->m_nNumPoints, 100 / 8);
    // The heavier side sinks, the other rises; the ropes follow.
    for (int i = 0; i < 30; ++i) {
        // The world steps first, so that the rope update works from the bodies' new positions.
        GameLayer::s_ptrWorld->Step(1.f / 60.f, 20, 20);
        Rope::Update(1.f / 60.f);
    }
    for (VRope* rope : Rope::s_VRopes) {
        b2Vec2 a, b;
        rope->GetEnds(a, b);
        // After half a second the lengths differ from those at the start. Each rope must hold the
        // count that fits its present ends, not the one it was made with.
        EXPECT_EQ(rope->m_nNumPoints, rope->PointCountFor(a, b));
    }
}

}  // namespace
