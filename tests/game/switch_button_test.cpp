// Switches and buttons: the lever's trigger angle, once per level, its joint and its hold; the
// button's press depth, the interval between presses, the repeat rule, the click and whether the
// cap may turn; safe values for a damaged dock.
#include <cmath>

#include "Button.h"
#include "ButtonDock.h"
#include "PropReader.h"
#include "Switch.h"
#include "SwitchDock.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Puts switch and button docks in a physics world and checks when their moving part sets off an
// action. A dock comes with a child, the lever or cap, and a joint registered by name. Most tests
// place the child's body by hand and call the dock's Update, which decides whether to fire; others
// step the world to let the joint work. Results are read from the recorded sound requests and from
// the momentum of a shared target box.
const float PTM = 32.f;
const float DEG_TO_RAD = 0.017453292f;

class MachineTriggerTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        OwnWorld();
        // The action's target: a static box that each action makes dynamic and pushes by 1 N s.
        m_target = Make(Box("Box_1", 600, 0, 20, 20, "static"));
    }
    // The pushes the target has had, one per action that reached it.
    float ActionsSent() const {
        // Still static means no action has arrived, as the first one makes the box dynamic.
        if (m_target->m_pBody->GetType() != b2_dynamicBody) return 0.f;
        // Momentum equals the number of 1 N s pushes as long as nothing else moves the box. The
        // tests that read it do not step the world, so gravity and friction have no say.
        return m_target->m_pBody->GetLinearVelocity().x * m_target->m_pBody->GetMass();
    }
    int Sounds(const std::string& file) const {
        int n = 0;
        for (const std::string& request : SoundRequests()) n += request == "playEffect " + file;
        return n;
    }

    // The number at the end of the name matters: it is carried over to the lever and to the
    // joint's name.
    SwitchDock* MakeSwitch(const std::string& name = "SwitchDock_3", int height = 29) {
        return Make<SwitchDock>(Box(name, 0, 0, 54, height, "static",
                                    {{"ItemType", "SwitchDock"},
                                     {"ItemAction", "StaticToDynamic"},
                                     {"ItemActionTarget", "Box_1,ApplyImpulse;1;0"}}));
    }
    // Gives null when the dock has no child or its first child is of another type, so a test can
    // assert that the lever was built.
    static Switch* LeverOf(SwitchDock* dock) {
        return dock->m_ChildGameItems.empty() ? nullptr : dynamic_cast<Switch*>(dock->m_ChildGameItems[0]);
    }
    // Turns the lever to `degrees` from where it stood and lets the dock update once.
    static void TurnLever(SwitchDock* dock, float degrees) {
        b2Body* lever = LeverOf(dock)->m_pBody;
        // Sets the angle at once, without a world step, so neither the joint's limits nor its
        // motor act on it before the dock looks.
        lever->SetTransform(lever->GetPosition(), degrees * DEG_TO_RAD);
        dock->Update(1.f / 60.f);
    }

    ButtonDock* MakeButton(const PropMap& extra = {}) {
        PropMap props = Box("ButtonDock_3", 0, 0, 56, 24, "static",
                            {{"ItemType", "ButtonDock"},
                             {"ItemAction", "StaticToDynamic"},
                             {"ItemActionTarget", "Box_1,ApplyImpulse;1;0"}});
        // Values in extra replace the defaults of the same name.
        for (const auto& p : extra) props[p.first] = p.second;
        // "none" is a marker of these tests: the key is removed so that the dock is built without
        // a body type.
        if (PropReader::Text(props, "ItemBodyType") == "none") props.erase("ItemBodyType");
        return Make<ButtonDock>(props);
    }
    static Button* CapOf(ButtonDock* dock) {
        return dock->m_ChildGameItems.empty() ? nullptr : dynamic_cast<Button*>(dock->m_ChildGameItems[0]);
    }
    // Holds the cap `points` above the dock's centre for `seconds`, updating every 50 ms.
    static void HoldCap(ButtonDock* dock, float points, float seconds) {
        b2Body* cap = CapOf(dock)->m_pBody;
        // The small margin keeps rounding in the summed time from adding an update: 0.5 s gives 10
        // passes, not 11.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f) {
            // The cap is placed before the update, so the dock judges the new height. Its angle is
            // left as it was.
            cap->SetTransform(dock->m_pBody->GetPosition() + b2Vec2(0.f, points / PTM), cap->GetAngle());
            dock->Update(0.05f);
        }
    }

    GameItem* m_target = nullptr;
};

// ---- switch ----

TEST_F(MachineTriggerTest, SwitchIsBuiltOnItsDockWithTheNamesOfItsIndex) {
    SwitchDock* dock = MakeSwitch();
    Switch* lever = LeverOf(dock);
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->m_strItemName, "Switch_3");
    EXPECT_EQ(lever->GetSwitchIndex(), 3);
    EXPECT_EQ(lever->m_pDock, dock);
    EXPECT_EQ(GameLayer::s_GameItems.count("Switch_3"), 0u) << "a child, not a registered item";
    // Stands (60 - 29) / 2 + 8 points above the dock, weightless, hinged at its lower end.
    EXPECT_NEAR(lever->m_pBody->GetPosition().y * PTM, 23.f, 0.01f);
    EXPECT_EQ(lever->m_pBody->GetGravityScale(), 0.f);
    ASSERT_EQ(GameLayer::s_Joints.count("Switch_Joint_Dock_3"), 1u);
    auto* joint = static_cast<b2RevoluteJoint*>(GameLayer::s_Joints["Switch_Joint_Dock_3"]);
    // The hinge is 8 points above the dock's lower edge: -29 / 2 + 8 = -6.5.
    EXPECT_NEAR(joint->GetAnchorA().y * PTM, -6.5f, 0.01f);
    EXPECT_NEAR(joint->GetLowerLimit(), -50.f * DEG_TO_RAD, 1e-5f);
    EXPECT_NEAR(joint->GetUpperLimit(), 50.f * DEG_TO_RAD, 1e-5f);
    EXPECT_TRUE(joint->IsMotorEnabled());
    // A motor with speed 0 works as a brake: it resists turning with up to its maximum torque,
    // here 20 N m.
    EXPECT_EQ(joint->GetMotorSpeed(), 0.f);
    EXPECT_EQ(joint->GetMaxMotorTorque(), 20.f);
}

struct TriggerAngleCase {
    float degrees;
    bool fires;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be shown as
// raw bytes.
void PrintTo(const TriggerAngleCase& c, std::ostream* os) {
    *os << c.degrees << " degrees";
}

class SwitchTriggerAngleTest : public MachineTriggerTest,
                               public ::testing::WithParamInterface<TriggerAngleCase> {};

TEST_P(SwitchTriggerAngleTest, FiresFromTwentyFiveDegreesEitherWay) {
    const TriggerAngleCase& c = GetParam();
    SwitchDock* dock = MakeSwitch();
    TurnLever(dock, c.degrees);
    EXPECT_EQ(LeverOf(dock)->m_bTriggered, c.fires) << c.degrees;
    EXPECT_EQ(ActionsSent(), c.fires ? 1.f : 0.f) << c.degrees;
    EXPECT_EQ(Sounds("Sounds/sound_switch.ogg"), c.fires ? 1 : 0) << c.degrees;
    auto* joint = static_cast<b2RevoluteJoint*>(GameLayer::s_Joints["Switch_Joint_Dock_3"]);
    // Firing raises the brake's torque from 20 to 2000, which holds the lever far more firmly.
    EXPECT_EQ(joint->GetMaxMotorTorque(), c.fires ? 2000.f : 20.f);
}

// The pairs 25 and 24.9 pin the threshold as inclusive on both sides, even after the conversion to
// radians. 50 is the joint's own limit.
INSTANTIATE_TEST_SUITE_P(Table, SwitchTriggerAngleTest,
                         ::testing::Values(TriggerAngleCase{25.f, true}, TriggerAngleCase{24.9f, false},
                                           TriggerAngleCase{-25.f, true}, TriggerAngleCase{-24.9f, false},
                                           TriggerAngleCase{50.f, true}, TriggerAngleCase{0.f, false}));

TEST_F(MachineTriggerTest, SwitchFiresOncePerLevelHoweverTheLeverSwings) {
    SwitchDock* dock = MakeSwitch();
    // 30 fires. The lever then drops below the threshold and passes it again at -30, 45 and -45,
    // and none of these may fire.
    for (float degrees : {30.f, 0.f, -30.f, 10.f, 45.f, -45.f}) TurnLever(dock, degrees);
    EXPECT_EQ(ActionsSent(), 1.f);
    EXPECT_EQ(Sounds("Sounds/sound_switch.ogg"), 1);
}

TEST_F(MachineTriggerTest, JointStopsTheLeverAtFiftyDegrees) {
    SwitchDock* dock = MakeSwitch();
    b2Body* lever = LeverOf(dock)->m_pBody;
    auto* joint = static_cast<b2RevoluteJoint*>(GameLayer::s_Joints["Switch_Joint_Dock_3"]);
    float most = 0.f;
    // The push acts about 1.8 m from the hinge, giving some 7300 N m upright and 4700 at 50
    // degrees. That beats even the 2000 N m brake, so it is the limit that must stop the lever.
    for (int i = 0; i < 120; ++i) {
        // A hard, steady push on the lever's top.
        lever->ApplyForce(b2Vec2(-4000.f, 0.f), lever->GetWorldPoint(b2Vec2(0.f, 0.9f)), true);
        m_ownWorld->Step(1.f / 60.f, 20, 20);
        dock->Update(1.f / 60.f);
        most = std::fmax(most, std::fabs(joint->GetJointAngle()));
    }
    EXPECT_TRUE(LeverOf(dock)->m_bTriggered);
    // Two degrees are allowed because the solver lets a joint pass its limit slightly. The lower
    // bound proves that the lever really moved.
    EXPECT_LT(most, (50.f + 2.f) * DEG_TO_RAD);
    EXPECT_GT(most, 25.f * DEG_TO_RAD);
}

TEST_F(MachineTriggerTest, LeverWithoutItsJointStopsChecking) {
    SwitchDock* dock = MakeSwitch();
    // With no joint left, a lever at 40 degrees, well past the threshold, must not fire.
    GameLayer::destroyJointByName("Switch_Joint_Dock_3");
    TurnLever(dock, 40.f);
    EXPECT_FALSE(LeverOf(dock)->m_bTriggered);
    EXPECT_EQ(ActionsSent(), 0.f);
}

TEST_F(MachineTriggerTest, DockOfImpossibleHeightStandsTheLeverOnAnOrdinaryOne) {
    SwitchDock* dock = MakeSwitch("SwitchDock_4", 2000000000);
    ASSERT_NE(LeverOf(dock), nullptr);
    // The same height as on a 29-point dock: (60 - 29) / 2 is cut to 15, and 15 + 8 = 23.
    EXPECT_NEAR(LeverOf(dock)->m_pBody->GetPosition().y * PTM, 23.f, 0.01f);
    EXPECT_EQ(LogLinesWith("is not a switch dock's"), 1);
}

// ---- button ----

TEST_F(MachineTriggerTest, ButtonCapRidesAMotorisedSlideOnItsDock) {
    ButtonDock* dock = MakeButton();
    Button* cap = CapOf(dock);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->m_strItemName, "Button_3");
    EXPECT_EQ(cap->m_pDock, dock);
    EXPECT_FALSE(cap->m_bCanBeBlown);
    EXPECT_EQ(cap->m_pBody->GetGravityScale(), 0.f);
    ASSERT_EQ(GameLayer::s_Joints.count("ButtonJoint_3"), 1u);
    // The type is asserted first because the static_cast below does not check it.
    ASSERT_EQ(GameLayer::s_Joints["ButtonJoint_3"]->GetType(), e_prismaticJoint);
    auto* slide = static_cast<b2PrismaticJoint*>(GameLayer::s_Joints["ButtonJoint_3"]);
    EXPECT_EQ(slide->GetLowerLimit(), 0.f);
    EXPECT_NEAR(slide->GetUpperLimit(), 15.f / PTM, 1e-6f);
    // The motor pushes along the dock's upward axis at 1 m/s with at most 10 N, so a weightless
    // cap rises by itself. Its 15 points, 0.47 m, fit within the 60 steps run below.
    EXPECT_EQ(slide->GetMotorSpeed(), 1.f);
    EXPECT_EQ(slide->GetMaxMotorForce(), 10.f);
    EXPECT_NEAR(slide->GetLocalAxisA().y, 1.f, 1e-6f);
    // Left alone, the slide lifts the cap to the top of its travel.
    for (int i = 0; i < 60; ++i) m_ownWorld->Step(1.f / 60.f, 20, 20);
    EXPECT_NEAR(slide->GetJointTranslation(), 15.f / PTM, 0.01f);
}

TEST_F(MachineTriggerTest, ButtonHeldDownStaysOnePress) {
    ButtonDock* dock = MakeButton();
    // Three seconds is far longer than the 1.1 s after which a fresh press counts again, so time
    // alone must not bring a second click; the cap has to come up first.
    HoldCap(dock, 2.f, 3.f);
    EXPECT_EQ(Sounds("Sounds/button.ogg"), 1);
    EXPECT_EQ(ActionsSent(), 1.f);
    EXPECT_FALSE(CapOf(dock)->m_bCanPress);
}

TEST_F(MachineTriggerTest, ButtonPressesOnlyWithinSixPoints) {
    ButtonDock* dock = MakeButton();
    // 6.5 and 5.5 points lie on either side of the limit of six.
    HoldCap(dock, 6.5f, 0.5f);
    EXPECT_EQ(Sounds("Sounds/button.ogg"), 0);
    HoldCap(dock, 5.5f, 0.1f);
    EXPECT_EQ(Sounds("Sounds/button.ogg"), 1);
}

struct PressCase {
    const char* repeat;  // the dock's "ItemCanBeRepeatedlyPressed"; nullptr: absent
    float gap;           // seconds from one press to the next (half of it with the cap up)
    int clicks;
    // A float because it is compared with the target's momentum.
    float actions;
};

// A null pointer must not be streamed as text, hence the word "absent".
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << "repeat " << (c.repeat ? c.repeat : "absent") << " gap " << c.gap;
}

class ButtonPressTest : public MachineTriggerTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPressTest, IntervalAndRepeatRule) {
    const PressCase& c = GetParam();
    PropMap extra;
    if (c.repeat) extra["ItemCanBeRepeatedlyPressed"] = c.repeat;
    ButtonDock* dock = MakeButton(extra);
    HoldCap(dock, 2.f, 0.05f);
    // For a gap of 1.1 s the cap is up for 0.55 s, or 11 updates, then down for as long. The
    // second press may be counted at any update of the down half.
    HoldCap(dock, 15.f, c.gap / 2.f);
    HoldCap(dock, 2.f, c.gap / 2.f);
    EXPECT_EQ(Sounds("Sounds/button.ogg"), c.clicks);
    EXPECT_EQ(ActionsSent(), c.actions);
}

// No key behaves like "TRUE". With "FALSE" a later press still clicks but sends no action: two
// clicks, one action. After 0.5 s the second press does not count at all, whatever the key says.
INSTANTIATE_TEST_SUITE_P(Table, ButtonPressTest,
                         ::testing::Values(PressCase{nullptr, 0.5f, 1, 1.f}, PressCase{nullptr, 1.1f, 2, 2.f},
                                           PressCase{"TRUE", 1.1f, 2, 2.f}, PressCase{"FALSE", 1.1f, 2, 1.f},
                                           PressCase{"FALSE", 0.5f, 1, 1.f}));

struct CapTurnCase {
    const char* dockBody;  // "none": the dock has no "ItemBodyType"
    bool fixed;
};

void PrintTo(const CapTurnCase& c, std::ostream* os) {
    *os << "dock " << c.dockBody;
}

class ButtonCapTurnTest : public MachineTriggerTest, public ::testing::WithParamInterface<CapTurnCase> {};

TEST_P(ButtonCapTurnTest, CapMayTurnOnlyOnADynamicDock) {
    ButtonDock* dock = MakeButton({{"ItemBodyType", GetParam().dockBody}});
    EXPECT_EQ(CapOf(dock)->m_pBody->IsFixedRotation(), GetParam().fixed) << GetParam().dockBody;
}

// A dock without a body type keeps its cap from turning, just as a static one does.
INSTANTIATE_TEST_SUITE_P(Table, ButtonCapTurnTest,
                         ::testing::Values(CapTurnCase{"none", true}, CapTurnCase{"static", true},
                                           CapTurnCase{"dynamic", false}));

}  // namespace
