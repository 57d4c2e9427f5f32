// Windmills: the outline chosen by picture set and size, the two directions and speeds, the
// "RotateWindMill" and "RevertRotation" actions, the axle that touches nothing and goes once
// dismissed, and a cannon dock jointed to a windmill.
#include "WindMill.h"
#include "CannonDock.h"
#include "JointFactory.h"
#include "WindMillAxle.h"
#include "play_support.h"

using namespace play_test;

namespace {

// In radians, as Box2D measures angles: 120 x pi / 180 = 2.0943952.
const float TURN = 2.0943952f;  // 120 degrees per second

// Base for the windmill tests. Each test gets a physics world of its own, which it can step by
// hand.
class WindMillTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        OwnWorld();
    }
    WindMill* MakeMill(const PropMap& extra) {
        // Kinematic bodies turn at the velocity they are given, whatever forces or contacts act on
        // them, so the tests can expect exact speeds.
        PropMap props = Box("WindMill_174_1", 400, 300, 174, 174, "kinematic", {{"ItemType", "WindMill"}});
        // The extra properties are applied last and by key, so a test can replace a default as
        // well as add to it.
        for (const auto& p : extra) props[p.first] = p.second;
        return Make<WindMill>(props);
    }
};

struct OutlineCase {
    const char* resource;
    const char* name;
    // Held by address: taking an address does not read the string, so the table does not depend on
    // the order in which static strings are built, and null can stand for no match.
    const std::string* expected;  // nullptr: the level's own outline stays
};

// GoogleTest finds this by argument-dependent lookup and prints the row in readable form when it
// fails. It has to stay in the same namespace as OutlineCase.
void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.resource << " " << c.name;
}

class WindMillOutlineTest : public WindMillTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(WindMillOutlineTest, PictureSetAndSizeMarkerPickTheOutline) {
    const OutlineCase& c = GetParam();
    // A 40 x 40 square that differs from the built-in outlines, so it is clear whether Init()
    // replaced it or left it.
    const std::string own = "0,0,40,0,40,40,0,40";
    PropMap props = Box(c.name, 400, 300, 174, 174, "kinematic",
                        {{"ItemType", "WindMill"}, {"ItemResource", c.resource}, {"ItemVertice", own}});
    WindMill mill;
    // Init() takes the properties by reference and writes the chosen outline back into them, which
    // is why the check below reads the map and not the mill.
    mill.Init(props, nullptr);
    EXPECT_EQ(props["ItemVertice"], c.expected ? *c.expected : own) << c.resource << " " << c.name;
    // OutlineFor() answers an empty string when nothing matches, and Init() then keeps the level's
    // own outline.
    EXPECT_EQ(WindMill::OutlineFor(c.resource, c.name), c.expected ? *c.expected : std::string());
}

// The set comes from the picture path and the size from the marker in the item's name. A Station
// picture of 174 named WindMill_288_1 therefore gets the 288 outline, while Mill_1 has no marker
// and gets none even with a 288 picture. The marker need not start the name, as BigWindMill_288_1
// shows. The last row has a marker but a picture from no listed set.
INSTANTIATE_TEST_SUITE_P(
    Table, WindMillOutlineTest,
    ::testing::Values(OutlineCase{"GameItems/StarrySky/StarrySky_WindMill_288.png", "WindMill_288_1",
                                  &WindMill::STARRY_SKY_WIND_MILL_VERTICE_288},
                      OutlineCase{"GameItems/StarrySky/StarrySky_WindMill_174.png", "WindMill_174_2",
                                  &WindMill::STARRY_SKY_WIND_MILL_VERTICE_174},
                      OutlineCase{"GameItems/SmallGarden/SmallGarden_WindMill_174.png", "WindMill_174_1",
                                  &WindMill::SMALL_GARDEN_WIND_MILL_VERTICE_174},
                      OutlineCase{"GameItems/SmallGarden/SmallGarden_WindMill_288.png", "BigWindMill_288_1",
                                  &WindMill::SMALL_GARDEN_WIND_MILL_VERTICE_288},
                      OutlineCase{"GameItems/Station/Station_WindMill_174.png", "WindMill_174_1",
                                  &WindMill::STATION_WIND_MILL_VERTICE_174},
                      OutlineCase{"GameItems/Station/Station_WindMill_288.png", "WindMill_288_1",
                                  &WindMill::WIND_MILL_VERTICE_288},
                      // The picture set decides, whatever the picture's own size says.
                      OutlineCase{"GameItems/Station/Station_WindMill_174.png", "WindMill_288_1",
                                  &WindMill::WIND_MILL_VERTICE_288},
                      OutlineCase{"GameItems/Station/Station_WindMill_288.png", "Mill_1", nullptr},
                      OutlineCase{"GameItems/Common/Windmill.png", "WindMill_288_1", nullptr}));

struct DirectionCase {
    const char* direction;  // "ItemRotateDirection"; nullptr: absent
    const char* rotating;   // "ItemRotating"; nullptr: absent
    // Sent to the mill in this order after it has been built. An empty list checks the state
    // straight from the level data.
    std::vector<std::string> actions;
    // Empty when the level gives no direction or one that is not known.
    std::string expectedDirection;
    float expectedSpeed;  // rad/s, counter-clockwise positive
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << "direction " << (c.direction ? c.direction : "absent") << " rotating "
        << (c.rotating ? c.rotating : "absent") << " then " << c.actions.size() << " actions";
}

class WindMillDirectionTest : public WindMillTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(WindMillDirectionTest, DirectionAndSpeedAfterTheActions) {
    const DirectionCase& c = GetParam();
    PropMap extra;
    if (c.direction) extra["ItemRotateDirection"] = c.direction;
    if (c.rotating) extra["ItemRotating"] = c.rotating;
    // The mill is built before the trigger fires, because the actions find their target by item
    // name.
    WindMill* mill = MakeMill(extra);
    GameItem* trigger = Make(Box("Trigger_1", 0, 0));
    for (const std::string& action : c.actions) trigger->TriggerAction(action, "WindMill_174_1");
    // Direction and speed are checked separately: a mill can have a direction and still stand, as
    // in the row with CW and no rotating mark.
    EXPECT_EQ(mill->m_strRotateDirection, c.expectedDirection);
    EXPECT_NEAR(mill->m_pBody->GetAngularVelocity(), c.expectedSpeed, 1e-6f);
}

// Loading with an absent or unknown direction leaves the mill standing even when it is marked as
// rotating. The actions treat the empty direction differently: RotateWindMill then turns clockwise
// without storing a direction, and RevertRotation stores CCW and starts the mill. In the row with
// three actions the speed goes -TURN, +TURN, -TURN, so two reversals cancel out.
INSTANTIATE_TEST_SUITE_P(
    Table, WindMillDirectionTest,
    ::testing::Values(
        DirectionCase{"CCW", "TRUE", {}, "CCW", TURN}, DirectionCase{"CW", "TRUE", {}, "CW", -TURN},
        DirectionCase{"CW", nullptr, {}, "CW", 0.f},
        DirectionCase{"CW", nullptr, {"RotateWindMill"}, "CW", -TURN},
        DirectionCase{"CCW", "FALSE", {"RotateWindMill"}, "CCW", TURN},
        DirectionCase{"CW", "TRUE", {"RevertRotation"}, "CCW", TURN},
        DirectionCase{"CW", nullptr, {"RotateWindMill", "RevertRotation", "RevertRotation"}, "CW", -TURN},
        DirectionCase{nullptr, "TRUE", {}, "", 0.f}, DirectionCase{"sideways", "TRUE", {}, "", 0.f},
        DirectionCase{nullptr, nullptr, {"RotateWindMill"}, "", -TURN},
        DirectionCase{nullptr, nullptr, {"RevertRotation"}, "CCW", TURN}));

TEST_F(WindMillTest, TurnsAtItsRateOnItsAxle) {
    WindMill* mill = MakeMill({{"ItemRotateDirection", "CCW"}, {"ItemRotating", "TRUE"}});
    Make<WindMillAxle>(Box("WindMillAxle_1", 400, 300, 28, 28, "static", {{"ItemType", "WindMillAxle"}}));
    PropMap joint = {{"ItemType", "b2RevoluteJoint"},
                     {"ItemName", "MillJoint_1"},
                     {"A", "WindMillAxle_1"},
                     {"B", "WindMill_174_1"},
                     {"x", "400"},
                     {"y", "300"}};
    // The joint refers to both bodies by item name, so the mill and the axle have to exist before
    // this call.
    JointFactory::CreateJoint(joint);
    // 60 steps of 1/60 s make one second, so the angle reached equals the rate: 2.094 rad.
    for (int i = 0; i < 60; ++i) m_ownWorld->Step(1.f / 60.f, 20, 20);
    EXPECT_NEAR(mill->m_pBody->GetAngle(), TURN, 1e-3f);
    // Physics works in units of 32 points, so 400 points are 12.5 in the world. An unchanged x
    // shows that the mill turns about its centre and does not drift off the axle.
    EXPECT_NEAR(mill->m_pBody->GetPosition().x * 32.f, 400.f, 1e-3f);
}

TEST_F(WindMillTest, AxleTouchesNothingAndGoesWhenDismissed) {
    WindMillAxle* axle =
        Make<WindMillAxle>(Box("WindMillAxle_1", 400, 300, 28, 28, "static", {{"ItemType", "WindMillAxle"}}));
    // Box2D lets two fixtures collide when each one's category is in the other's mask. With no
    // category bit set, no mask can match.
    EXPECT_EQ(axle->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    axle->Update(1.f / 60.f);
    EXPECT_FALSE(axle->m_bShouldBeDestroyed);
    // Dismiss() only prepares the removal; the destroy mark is seen after the next Update(). The
    // update before it shows that an axle left alone stays.
    axle->Dismiss(3);
    axle->Update(1.f / 60.f);
    EXPECT_TRUE(axle->m_bShouldBeDestroyed);
}

TEST_F(WindMillTest, CannonDockKnowsWhenItRidesAWindMill) {
    MakeMill({{"ItemRotateDirection", "CW"}});
    PropMap dockProps = Box("CannonDock_1", 400, 380, 68, 56, "dynamic", {{"ItemType", "CannonDock"}});
    // The dock is built by the general factory, the way a level item is made from its properties,
    // and is then picked up from the static list of docks, where the newest is last.
    VisioElement::CreateVisioElement(dockProps, nullptr);
    ASSERT_FALSE(CannonDock::s_CannonDocks.empty());
    CannonDock* dock = CannonDock::s_CannonDocks.back();
    // The dock already lies over the mill, its centre 80 points from the mill's with a half size
    // of 87. Position alone must not count as riding; the weld below is what changes the answer.
    EXPECT_FALSE(dock->IsJointedWithWindMill());
    PropMap weld = {{"ItemType", "b2WeldJoint"},
                    {"ItemName", "DockOnMill_1"},
                    {"A", "WindMill_174_1"},
                    {"B", "CannonDock_1"},
                    {"x", "400"},
                    {"y", "380"}};
    JointFactory::CreateJoint(weld);
    EXPECT_TRUE(dock->IsJointedWithWindMill());
}

}  // namespace
