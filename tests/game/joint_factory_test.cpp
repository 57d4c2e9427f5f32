// The level's named joints: the five kinds, item and dock lookup, and the entries that name
// nothing usable.
#include <cmath>

#include "JointFactory.h"
#include "engine/Sprite.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Builds property maps like those of a level's joint entries, passes them to
// JointFactory::CreateJoint and inspects the Box2D joint that results. Two dynamic items, Arm_1
// and Hand_1, are made afresh for each test and serve as the usual ends. Joints are read back by
// name from the static map GameLayer::s_Joints, and some tests also count them in the fixture's
// own world, since the map and the world can disagree. Positions in the maps are in pixels and
// come out in metres at 32 to one.
class JointFactoryTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        OwnWorld();
        m_a = Make(Box("Arm_1", 64, 64, 40, 20, "dynamic", {{"angle", "30"}}));
        m_b = Make(Box("Hand_1", 128, 64, 20, 20, "dynamic", {{"angle", "-20"}}));
    }
    // Entries in extra are written last, so they win over the type and name set here.
    static PropMap Joint(const std::string& type, const std::string& name, const PropMap& extra) {
        PropMap props = {{"ItemType", type}, {"ItemName", name}};
        for (const auto& p : extra) props[p.first] = p.second;
        return props;
    }
    template <typename T>
    static T* Registered(const std::string& name) {
        // Uses find, because operator[] would add a null entry for an unknown name and spoil the
        // tests that expect the map to lack it. The cast is unchecked: T has to match the ItemType
        // the test asked for.
        auto it = GameLayer::s_Joints.find(name);
        return it == GameLayer::s_Joints.end() ? nullptr : static_cast<T*>(it->second);
    }
    GameItem* m_a = nullptr;
    GameItem* m_b = nullptr;
};

// The match is case-sensitive: "true" leaves the limit off even with a LowerAngle present, and
// "True" turns it on.
TEST_F(JointFactoryTest, RevoluteLimitNeedsTheExactTrue) {
    PropMap lower = Joint("b2RevoluteJoint", "Pin_1",
                          {{"A", "Arm_1"},
                           {"B", "Hand_1"},
                           {"x", "96"},
                           {"y", "64"},
                           {"EnableLimit", "true"},
                           {"LowerAngle", "-1"}});
    JointFactory::CreateJoint(lower);
    auto* off = Registered<b2RevoluteJoint>("Pin_1");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->IsLimitEnabled());
    EXPECT_FALSE(off->GetCollideConnected());
    // 96 / 32 = 3 and 64 / 32 = 2.
    EXPECT_EQ(off->GetAnchorA(), b2Vec2(3.f, 2.f));

    PropMap locked =
        Joint("b2RevoluteJoint", "Pin_2", {{"A", "Arm_1"}, {"B", "Hand_1"}, {"EnableLimit", "True"}});
    JointFactory::CreateJoint(locked);
    auto* lock = Registered<b2RevoluteJoint>("Pin_2");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->IsLimitEnabled());
    // With the limit on and no angles given, both bounds take the angle of B's body, which leaves
    // the joint no range to turn in.
    EXPECT_FLOAT_EQ(lock->GetLowerLimit(), m_b->m_pBody->GetAngle());
    EXPECT_FLOAT_EQ(lock->GetUpperLimit(), m_b->m_pBody->GetAngle());
    EXPECT_EQ(lock->GetAnchorA(), b2Vec2(0.f, 0.f));  // no "x" and "y": the world origin

    PropMap ranged = Joint("b2RevoluteJoint", "Pin_3",
                           {{"A", "Arm_1"},
                            {"B", "Hand_1"},
                            {"EnableLimit", "True"},
                            {"LowerAngle", "-1.5"},
                            {"UpperAngle", "2.9"}});
    JointFactory::CreateJoint(ranged);
    auto* range = Registered<b2RevoluteJoint>("Pin_3");
    // Angles lose their fraction towards zero: -1.5 becomes -1, where rounding down would give -2,
    // and 2.9 becomes 2. The numbers go in as radians, with no conversion from degrees.
    EXPECT_FLOAT_EQ(range->GetLowerLimit(), -1.f);
    EXPECT_FLOAT_EQ(range->GetUpperLimit(), 2.f);

    PropMap swapped = Joint("b2RevoluteJoint", "Pin_4",
                            {{"A", "Arm_1"},
                             {"B", "Hand_1"},
                             {"EnableLimit", "True"},
                             {"LowerAngle", "2"},
                             {"UpperAngle", "-2"}});
    JointFactory::CreateJoint(swapped);
    auto* flip = Registered<b2RevoluteJoint>("Pin_4");
    // Box2D requires the lower limit not to exceed the upper, so 2 and -2 are exchanged before
    // they reach the joint. The log line still quotes them as the entry gave them.
    EXPECT_FLOAT_EQ(flip->GetLowerLimit(), -2.f);
    EXPECT_FLOAT_EQ(flip->GetUpperLimit(), 2.f);
    EXPECT_EQ(LogLinesWith("item \"Pin_4\": lower angle 2 above upper angle -2; swapped"), 1);
}

TEST_F(JointFactoryTest, DistanceJointKeepsTheCentresApart) {
    // Measured before the joint exists, so it is the distance the rod has to preserve.
    const float rest = b2Distance(m_a->m_pBody->GetWorldCenter(), m_b->m_pBody->GetWorldCenter());
    // The "x" of 999 is there to be ignored: this kind takes its anchors from the two centres of
    // mass, and the length would differ if the value were used.
    PropMap props = Joint("b2DistanceJoint", "Rod_1", {{"A", "Arm_1"}, {"B", "Hand_1"}, {"x", "999"}});
    JointFactory::CreateJoint(props);
    auto* rod = Registered<b2DistanceJoint>("Rod_1");
    ASSERT_NE(rod, nullptr);
    EXPECT_FLOAT_EQ(rod->GetLength(), rest);
    // Zero stiffness makes a Box2D distance joint rigid instead of a spring.
    EXPECT_EQ(rod->GetStiffness(), 0.f);
    // 120 steps of 1/60 s are two seconds of motion. The solver is iterative, so the distance is
    // compared with a tolerance of 0.02 m and not exactly.
    for (int i = 0; i < 120; ++i) m_ownWorld->Step(1.f / 60.f, 20, 20);
    EXPECT_NEAR(b2Distance(m_a->m_pBody->GetWorldCenter(), m_b->m_pBody->GetWorldCenter()), rest, 0.02f);
}

TEST_F(JointFactoryTest, WeldIsSoftAtThirtyHertz) {
    PropMap props =
        Joint("b2WeldJoint", "Weld_1", {{"A", "Arm_1"}, {"B", "Hand_1"}, {"x", "96"}, {"y", "64"}});
    JointFactory::CreateJoint(props);
    auto* weld = Registered<b2WeldJoint>("Weld_1");
    ASSERT_NE(weld, nullptr);
    float stiffness = 0.f, damping = 0.f;
    // Box2D derives both values from the frequency, the damping ratio (1 is critical damping) and
    // the rotational inertia of the two bodies. They are therefore computed from the same bodies
    // here instead of being written as constants.
    b2AngularStiffness(stiffness, damping, 30.f, 1.f, m_a->m_pBody, m_b->m_pBody);
    EXPECT_FLOAT_EQ(weld->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(weld->GetDamping(), damping);
    // Rules out a match of zero with zero, which would mean a rigid weld.
    EXPECT_GT(stiffness, 0.f);
}

TEST_F(JointFactoryTest, PrismaticAxisFollowsItemAsUp) {
    GameItem* upright = Make(Box("Slider_1", 0, 0, 20, 20, "static"));
    PropMap props = Joint("b2PrismaticJoint", "Slide_1", {{"A", "Slider_1"}, {"B", "Hand_1"}});
    JointFactory::CreateJoint(props);
    auto* slide = Registered<b2PrismaticJoint>("Slide_1");
    ASSERT_NE(slide, nullptr);
    // The axis is stored in the frame of body A. Slider_1 is not turned, so its local up (0, 1) is
    // also the world's up.
    EXPECT_NEAR(slide->GetLocalAxisA().x, 0.f, 1e-6f);
    EXPECT_NEAR(slide->GetLocalAxisA().y, 1.f, 1e-6f);
    EXPECT_FALSE(slide->IsLimitEnabled());
    EXPECT_FALSE(slide->IsMotorEnabled());
    (void)upright;

    // Turned a quarter counter-clockwise, its picture's up points to the left.
    Make(Box("Slider_2", 0, 0, 20, 20, "static", {{"angle", "90"}}));
    PropMap turned = Joint("b2PrismaticJoint", "Slide_2", {{"A", "Slider_2"}, {"B", "Hand_1"}});
    JointFactory::CreateJoint(turned);
    auto* side = Registered<b2PrismaticJoint>("Slide_2");
    // Rotating the local axis by body A's angle gives the world direction: at 90 degrees (0, 1)
    // becomes (-1, 0). An axis fixed to the world's up would still give (0, 1) here.
    const b2Vec2 worldAxis = b2Mul(side->GetBodyA()->GetTransform().q, side->GetLocalAxisA());
    EXPECT_NEAR(worldAxis.x, -1.f, 1e-5f);
    EXPECT_NEAR(worldAxis.y, 0.f, 1e-5f);
}

TEST_F(JointFactoryTest, PulleyHangsItemsOverTheRope) {
    Make(Box("PulleyGround_1", 0, 320, 10, 10, "static"));
    Make(Box("PulleyGround_2", 320, 320, 10, 10, "static"));
    GameItem* wheel = Make(Box("PulleyWheel_1", 0, 320, 10, 10, "static"));
    GameItem* hook = Make(Box("Hook_1", 0, 200, 10, 10, "static"));
    // Wheel and hook are named for side A only; the pulley is made without them on side B.
    PropMap props = Joint("b2PulleyJoint", "Pulley_1",
                          {{"PulleyGroundA", "PulleyGround_1"},
                           {"PulleyGroundB", "PulleyGround_2"},
                           {"GameItemA", "Arm_1"},
                           {"GameItemB", "Hand_1"},
                           {"PulleyWheelA", "PulleyWheel_1"},
                           {"PulleyHookA", "Hook_1"},
                           {"Ratio", "1.5"}});
    JointFactory::CreateJoint(props);
    auto* pulley = Registered<b2PulleyJoint>("Pulley_1");
    ASSERT_NE(pulley, nullptr);
    EXPECT_FLOAT_EQ(pulley->GetRatio(), 1.5f);
    // The ground anchors are the positions of the ground items: 320 / 32 = 10.
    EXPECT_EQ(pulley->GetGroundAnchorA(), b2Vec2(0.f, 10.f));
    EXPECT_EQ(pulley->GetGroundAnchorB(), b2Vec2(10.f, 10.f));
    // Creating the pulley also changes draw order: both hung items and the wheel go to 495, and
    // the hook one step above them.
    EXPECT_EQ(m_a->m_pSprite->getZOrder(), 495);
    EXPECT_EQ(m_b->m_pSprite->getZOrder(), 495);
    EXPECT_EQ(wheel->m_pSprite->getZOrder(), 495);
    EXPECT_EQ(hook->m_pSprite->getZOrder(), 496);

    PropMap noRatio = props;
    noRatio["ItemName"] = "Pulley_2";
    noRatio.erase("Ratio");
    JointFactory::CreateJoint(noRatio);
    ASSERT_NE(Registered<b2PulleyJoint>("Pulley_2"), nullptr);
    // An absent ratio reads as 0, which Box2D's pulley cannot use, so the factory logs it and
    // falls back to 1.
    EXPECT_FLOAT_EQ(Registered<b2PulleyJoint>("Pulley_2")->GetRatio(), 1.f);
    EXPECT_EQ(LogLinesWith("item \"Pulley_2\": pulley ratio 0 is not positive"), 1);
}

TEST_F(JointFactoryTest, DockNamesAreLookedUpInTheDockList) {
    GameItem* impostor =
        Make(Box("CannonDock_1", 500, 0, 10, 10, "static"));  // an item that took a dock's name
    CannonDock* first =
        Make<CannonDock>(Box("CannonDock_1", 0, 0, 60, 40, "static", {{"ItemType", "CannonDock"}}));
    CannonDock* second =
        Make<CannonDock>(Box("CannonDock_1", 0, 0, 60, 40, "static", {{"ItemType", "CannonDock"}}));
    ASSERT_NE(first, nullptr);
    // Three objects carry this name. The dock list is consulted instead of the general items, so
    // the impostor loses, and of the two docks the later one is found.
    EXPECT_EQ(JointFactory::FindGameItemByName("CannonDock_1"), second);
    EXPECT_EQ(JointFactory::FindGameItemByName("CannonDock_9"), nullptr);
    EXPECT_EQ(JointFactory::FindGameItemByName("Arm_1"), m_a);
    EXPECT_EQ(JointFactory::FindGameItemByName("Nobody"), nullptr);
    // A failed lookup must not leave an empty entry behind in the item map.
    EXPECT_EQ(GameLayer::s_GameItems.count("Nobody"), 0u);
    PropMap props = Joint("b2RevoluteJoint", "Mount_1", {{"A", "CannonDock_1"}, {"B", "Arm_1"}});
    JointFactory::CreateJoint(props);
    ASSERT_NE(Registered<b2Joint>("Mount_1"), nullptr);
    // CreateJoint resolves its ends the same way, so the joint attaches to the later dock's body.
    EXPECT_EQ(Registered<b2Joint>("Mount_1")->GetBodyA(), second->m_pBody);
    (void)impostor;
}

// Covers an unknown name, an absent key (quoted as an empty name in the log), one item at both
// ends, and a pulley whose items are good but whose ground is not named.
TEST_F(JointFactoryTest, EntriesThatNameNothingMakeNothing) {
    struct Case {
        PropMap props;
        const char* line;
    };
    const std::vector<Case> cases = {
        {Joint("b2WeldJoint", "Weld_9", {{"A", "Arm_1"}, {"B", "Ghost_1"}}),
         "item \"Weld_9\": \"B\" names \"Ghost_1\""},
        {Joint("b2DistanceJoint", "Rod_9", {{"B", "Arm_1"}}), "item \"Rod_9\": \"A\" names \"\""},
        {Joint("b2RevoluteJoint", "Pin_9", {{"A", "Arm_1"}, {"B", "Arm_1"}}),
         "item \"Pin_9\": joins an item with itself"},
        {Joint("b2PulleyJoint", "Pulley_9", {{"GameItemA", "Arm_1"}, {"GameItemB", "Hand_1"}}),
         "item \"Pulley_9\": \"PulleyGroundA\" names \"\""},
    };
    for (const Case& c : cases) {
        // A copy, because operator[] cannot be used on the const map in the case.
        PropMap props = c.props;
        JointFactory::CreateJoint(props);
        EXPECT_EQ(GameLayer::s_Joints.count(props["ItemName"]), 0u) << props["ItemName"];
        EXPECT_EQ(LogLinesWith(c.line), 1) << c.line;
    }
    PropMap unknown = Joint("b2GearJoint", "Gear_1", {{"A", "Arm_1"}, {"B", "Hand_1"}});
    JointFactory::CreateJoint(unknown);
    EXPECT_TRUE(GameLayer::s_Joints.empty());
    // Also catches a joint that was built in the world but never entered in the map.
    EXPECT_EQ(m_ownWorld->GetJointCount(), 0);
}

TEST_F(JointFactoryTest, ANameGivenTwiceKeepsTheLaterJoint) {
    PropMap props = Joint("b2WeldJoint", "Weld_1", {{"A", "Arm_1"}, {"B", "Hand_1"}});
    JointFactory::CreateJoint(props);
    b2Joint* first = GameLayer::s_Joints["Weld_1"];
    JointFactory::CreateJoint(props);
    EXPECT_NE(GameLayer::s_Joints["Weld_1"], first);
    // Only the map entry is replaced. The first weld stays in the world, so both act on the two
    // items.
    EXPECT_EQ(m_ownWorld->GetJointCount(), 2);
}

}  // namespace
