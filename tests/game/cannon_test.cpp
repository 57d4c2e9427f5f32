// Cannons and their docks: the aiming limits with and without a windmill, the order of the docks,
// the dock-to-cannon joints, pictures and kinds, activation, recoil and the wheeled roll-back, the
// dust that holds back the next tap, and a level without any dock.

#include <cmath>
#include <ostream>

#include "FireCannonDock.h"
#include "HeavyCannon.h"
#include "WheelCannonDock.h"
#include "core_act_support.h"
#include "engine/Action.h"

using namespace core_test;

namespace {

// 15 degrees in radians, the far limit of the dock-to-cannon joint: positive for the active
// cannon, negative for the others.
constexpr float kTilt = 0.2617994f;

class CannonTest : public CoreActFixture {};

// One row of the aiming tables: a dock angle and a wished target go in, the corrected target and
// the clamped flag are expected back.
struct ClampCase {
    float dockAngle;
    float target;  // degrees, world
    // In degrees from the dock, not from the world: with the dock at 30, a target of 130 is
    // expected as 100.
    float expected;
    bool clamped;
};

// How ctest and failure messages name a case.
inline void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << "dock " << c.dockAngle << ", target " << c.target;
}

// Adds the table to the cannon fixture, so each row runs as a test of its own with a fresh level.
class AimingLimitsTest : public CannonTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(AimingLimitsTest, TargetsComeIntoTheSector) {
    const ClampCase& c = GetParam();
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Cannon* cannon = Cannon::GetActiveCannon();
    cannon->m_fDockAngle = c.dockAngle;
    // The current angle is set 10 degrees past the dock, so it must come back as 10: the call
    // changes both arguments in place and makes both relative to the dock.
    float current = c.dockAngle + 10.f, target = c.target;
    cannon->ResetTargetAngleDegrees(current, target);
    EXPECT_FLOAT_EQ(target, c.expected);
    EXPECT_EQ(cannon->m_bTargetAngleClamped, c.clamped);
    EXPECT_FLOAT_EQ(current, 10.f);
}

// The sector runs from -15 to 195 degrees, its ends included. Outside it the target goes to an
// end: 196 becomes 195 and 344, which is -16, becomes -15. The gap is split at 270, which still
// goes to 195, while 271 goes to -15; -90 is the same direction as 270. With the dock at 30, 300
// is first turned into 270. A fraction is dropped, 90.7 to 90, and does not count as clamped.
INSTANTIATE_TEST_SUITE_P(Table, AimingLimitsTest,
                         ::testing::Values(ClampCase{0, 270, 195, true}, ClampCase{0, 271, -15, true},
                                           ClampCase{0, 196, 195, true}, ClampCase{0, 195, 195, false},
                                           ClampCase{0, 344, -15, true}, ClampCase{0, 345, -15, false},
                                           ClampCase{0, -10, -10, false}, ClampCase{0, 100, 100, false},
                                           ClampCase{0, 90.7f, 90, false}, ClampCase{30, 300, 195, true},
                                           ClampCase{30, 130, 100, false}, ClampCase{0, -90, 195, true}));

// The dock is tied to a windmill by a revolute joint in the level, and the same call then uses a
// narrower sector.
TEST_F(CannonTest, OnAWindmillTheBarrelAimsBetweenNoughtAndOneHundredTen) {
    GameLayer* layer =
        PlayLevel({Config(),
                   Overview(),
                   Ground(),
                   Dock("CannonDock_1", "CannonDock", 300, 200),
                   Box("WindMill_1", 300, 200, 100, 100, "dynamic", {{"ItemType", "WindMill"}}),
                   {{"ItemName", "DockOnMill"},
                    {"ItemType", "b2RevoluteJoint"},
                    {"A", "WindMill_1"},
                    {"B", "CannonDock_1"},
                    {"x", "300"},
                    {"y", "200"}},
                   AppleAt(900, -20)});
    ASSERT_NE(layer, nullptr);
    Cannon* cannon = Cannon::GetActiveCannon();
    // Without this joint the wide sector would apply, and the failures below would say nothing
    // about its cause.
    ASSERT_TRUE(cannon->GetCannonDock()->IsJointedWithWindMill());
    // The ends are now 0 and 110: 120 comes back to 110, 350 goes up to 0, and 270 goes to the
    // upper end as it does without a windmill.
    const ClampCase cases[] = {
        {0, 100, 100, false}, {0, 120, 110, true}, {0, 350, 0, true}, {0, 270, 110, true}};
    for (const ClampCase& c : cases) {
        // Held at 0 for each row, so that the relative targets equal the world angles in the table
        // even if the mill has turned the dock.
        cannon->m_fDockAngle = 0.f;
        float current = 50.f, target = c.target;
        cannon->ResetTargetAngleDegrees(current, target);
        EXPECT_FLOAT_EQ(target, c.expected) << c.target;
        EXPECT_EQ(cannon->m_bTargetAngleClamped, c.clamped) << c.target;
    }
}

// Only the names matter to the order, so the docks are bare objects without a level or a body.
TEST(CannonDockOrderTest, CutAtCannonDockThenShorterFirstThenText) {
    struct Case {
        const char* a;
        const char* b;
        bool aFirst;
    };
    // "FireCannonDock_10" is cut to "CannonDock_10", 13 characters against the 12 of
    // "CannonDock_2", so 2 comes before 10, which plain text order would turn round. At equal
    // length the text decides, 1 before 2. "Dock_9" has nothing to cut and is the shortest. Equal
    // names must give false, as a sort needs a strict order.
    const Case cases[] = {{"CannonDock_2", "FireCannonDock_10", true},
                          {"WheelCannonDock_1", "CannonDock_2", true},
                          {"CannonDock_10", "CannonDock_2", false},
                          {"FireCannonDock_1", "CannonDock_2", true},
                          {"Dock_9", "CannonDock_1", true},
                          {"CannonDock_3", "CannonDock_3", false}};
    for (const Case& c : cases) {
        CannonDock a, b;
        a.m_strItemName = c.a;
        b.m_strItemName = c.b;
        EXPECT_EQ(CannonDock::SortCannonDockByName(&a, &b), c.aFirst) << c.a << " / " << c.b;
    }
    EXPECT_EQ(CannonDock::SubString4CannonDock("HeavyWheelCannonDock_4"), "CannonDock_4");
    // The cannon takes over what follows the underscore of its dock's name; a name like "Mount",
    // without a dock part, is used whole.
    EXPECT_EQ(Cannon::GetCannonName("FireCannonDock_2"), "Cannon_2");
    EXPECT_EQ(Cannon::GetCannonName("Mount"), "Cannon_Mount");
}

// The level lists the docks as 10, 2 and 1, so the order found afterwards can only come from the
// sort. The cannons follow the same order, and the first one is active.
TEST_F(CannonTest, DocksAreSortedAndTheFirstGetsTheActiveCannonAndTheFirstJoint) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_10", "CannonDock", 100, 0),
                         Dock("CannonDock_2", "CannonDock", 300, 0),
                         Dock("FireCannonDock_1", "FireCannonDock", 500, 0), AppleAt(900, -20)}),
              nullptr);
    ASSERT_EQ(Cannon::s_Cannons.size(), 3u);
    EXPECT_EQ(CannonDock::s_CannonDocks[0]->m_strItemName, "FireCannonDock_1");
    EXPECT_EQ(CannonDock::s_CannonDocks[1]->m_strItemName, "CannonDock_2");
    EXPECT_EQ(CannonDock::s_CannonDocks[2]->m_strItemName, "CannonDock_10");
    Cannon* first = Cannon::GetActiveCannon();
    EXPECT_EQ(first, Cannon::s_Cannons[0]);
    EXPECT_EQ(first->m_strItemName, "Cannon_1");
    EXPECT_EQ(first->m_nRagdollKind, RAGDOLL_KIND_FIRE);
    EXPECT_TRUE(CannonDock::s_CannonDocks[0]->m_bIsActive);
    EXPECT_FALSE(Cannon::s_Cannons[1]->m_bIsActive);

    // The number in the joint's name is the place in the sorted list, not the number of the dock:
    // "CannonDock_10" stands third and has "Cannon_Joint_Dock_3".
    auto* joint = dynamic_cast<b2RevoluteJoint*>(GameLayer::s_Joints["Cannon_Joint_Dock_1"]);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetBodyA(), CannonDock::s_CannonDocks[0]->m_pBody);
    EXPECT_EQ(joint->GetBodyB(), first->m_pBody);
    // The motor presses the active cannon towards its upper limit, between 0 and 15 degrees. An
    // inactive one gets the mirror image: -15 to 0 and a motor running the other way.
    EXPECT_FLOAT_EQ(joint->GetLowerLimit(), 0.f);
    EXPECT_FLOAT_EQ(joint->GetUpperLimit(), kTilt);
    EXPECT_GT(joint->GetMotorSpeed(), 0.f);
    EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 700.f);
    auto* other = dynamic_cast<b2RevoluteJoint*>(GameLayer::s_Joints["Cannon_Joint_Dock_3"]);
    ASSERT_NE(other, nullptr);
    EXPECT_FLOAT_EQ(other->GetLowerLimit(), -kTilt);
    EXPECT_FLOAT_EQ(other->GetUpperLimit(), 0.f);
    EXPECT_LT(other->GetMotorSpeed(), 0.f);
    // Categories: the active launcher lets its ragdolls through, the others stop them.
    EXPECT_EQ(first->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(Cannon::s_Cannons[2]->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0x000E);
}

TEST_F(CannonTest, KindsPicturesAndANegativeDockAngle) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(),
                         Dock("HeavyCannonDock_1", "HeavyCannonDock", 100, 0, {{"angle", "-30"}}),
                         AppleAt(900, -20)}),
              nullptr);
    CannonDock* dock = CannonDock::s_CannonDocks[0];
    // A negative level angle is brought into the full circle: -30 becomes 330. The factor turns
    // radians into degrees.
    EXPECT_NEAR(dock->m_pBody->GetAngle() * 57.29578f, 330.f, 1e-3f);
    auto* heavy = dynamic_cast<HeavyCannon*>(dock->GetCannon());
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(heavy->m_nRagdollKind, RAGDOLL_KIND_HEAVY);
    EXPECT_EQ(heavy->m_nWidth, 95);
    EXPECT_EQ(heavy->m_nHeight, 76);
    EXPECT_EQ(heavy->m_strItemResource, "GameItems/Common/HeavyCannon_Resource.png");
    // The picture of the cannon is derived from that of its dock: folder and kind stay, and "Dock"
    // gives way to "_Resource".
    FireCannonDock fire;
    EXPECT_EQ(fire.GetCannonResource("GameItems/Common/FireCannonDock.png"),
              "GameItems/Common/FireCannon_Resource.png");
}

// A switch has to change the pair of cannon and dock together: the active flags, the joint limits
// and the collision categories of both.
TEST_F(CannonTest, SwitchingCannonsMovesTheMotorLimitsAndCategories) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
                         Dock("CannonDock_2", "CannonDock", 500, 0), AppleAt(900, -20)}),
              nullptr);
    Cannon* first = Cannon::s_Cannons[0];
    Cannon* second = Cannon::s_Cannons[1];
    // The old cannon is put out before the new one is activated, so that there is one active
    // cannon at the end.
    first->UnActiveCannon();
    second->ActiveCannon();
    EXPECT_EQ(Cannon::GetActiveCannon(), second);
    EXPECT_TRUE(second->GetCannonDock()->m_bIsActive);
    EXPECT_FALSE(first->GetCannonDock()->m_bIsActive);
    // The limits of the two have changed places: the new cannon has the positive side and the old
    // one the negative.
    EXPECT_FLOAT_EQ(second->GetDockJoint()->GetUpperLimit(), kTilt);
    EXPECT_FLOAT_EQ(first->GetDockJoint()->GetLowerLimit(), -kTilt);
    EXPECT_EQ(second->GetCannonDock()->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(first->GetCannonDock()->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0x000E);
    const std::vector<std::string> sounds = SoundRequests();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playEffect Sounds/sound_activate_cannon.ogg"),
              sounds.end());
    // A dismissed cannon stays as it is.
    second->Dismiss(1);
    second->UnActiveCannon();
    EXPECT_TRUE(second->m_bIsActive);
}

// Three docks for three cases: movable with recoil, movable without it, and with recoil but not
// movable. Each gets the same push to the left, and just the first may move.
TEST_F(CannonTest, RecoilPushesOnlyADynamicDockWithRecoil) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(),
                         Dock("CannonDock_1", "CannonDock", 100, 0,
                              {{"ItemBodyType", "dynamic"}, {"ItemHasRecoil", "TRUE"}}),
                         Dock("CannonDock_2", "CannonDock", 300, 0, {{"ItemBodyType", "dynamic"}}),
                         Dock("CannonDock_3", "CannonDock", 500, 0, {{"ItemHasRecoil", "TRUE"}}),
                         AppleAt(900, -20)}),
              nullptr);
    for (CannonDock* dock : CannonDock::s_CannonDocks) {
        // Cleared first, so that a speed picked up while the level started is not taken for
        // recoil.
        dock->m_pBody->SetLinearVelocity(b2Vec2(0, 0));
        dock->ApplyRecoil(b2Vec2(-10.f, 0.f));
    }
    EXPECT_LT(CannonDock::s_CannonDocks[0]->m_pBody->GetLinearVelocity().x, 0.f);
    EXPECT_FLOAT_EQ(CannonDock::s_CannonDocks[1]->m_pBody->GetLinearVelocity().x, 0.f);
    EXPECT_FLOAT_EQ(CannonDock::s_CannonDocks[2]->m_pBody->GetLinearVelocity().x, 0.f);
}

// Firing only notes the push on the dock; the frames that follow carry it out. The test looks at
// both moments.
TEST_F(CannonTest, AWheeledDockRollsBackFromTheAim) {
    GameLayer* layer = PlayLevel(
        {Config(), Overview(), Ground(),
         Dock(
             "WheelCannonDock_1", "WheelCannonDock", 100, -32,
             {{"width", "60"}, {"height", "60"}, {"ItemBodyType", "dynamic"}, {"ItemFixedRotation", "TRUE"}}),
         AppleAt(900, -20)});
    ASSERT_NE(layer, nullptr);
    auto* wheel = dynamic_cast<WheelCannonDock*>(CannonDock::s_CannonDocks[0]);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->m_nCannonType, 1);
    ASSERT_NE(wheel->m_pCoverSprite, nullptr);
    EXPECT_FLOAT_EQ(wheel->m_pBody->GetFixtureList()->GetFriction(), 0.01f);
    EXPECT_FLOAT_EQ(wheel->m_pBody->GetFixtureList()->GetDensity(), 5.f);
    Cannon* cannon = wheel->GetCannon();
    // Called for its effect: it brings m_JointPoint up to date, and the touch position below is
    // built on it.
    cannon->GetJointPoint();
    // ShootRagdoll is called directly, without a tap and a turn of the barrel before it, so the
    // aiming state is set here by hand.
    cannon->m_fDockAngleAtFire = wheel->m_fAngle;
    cannon->m_bTargetAngleClamped = false;
    GameLayer::s_TouchLocation = cannon->m_JointPoint + engine::Vec2(80, -50);
    layer->ShootRagdoll();
    EXPECT_TRUE(wheel->m_bHasPendingImpulse);
    // The aim is 80 points to the right and 50 down, and the push goes against it, to the left and
    // slightly up.
    EXPECT_NEAR(wheel->m_PendingImpulse.x, -10.f, 1e-4f);
    EXPECT_NEAR(wheel->m_PendingImpulse.y, 2.f, 1e-4f);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 1);
    Frames(2);
    EXPECT_FALSE(wheel->m_bHasPendingImpulse);
    EXPECT_LT(wheel->m_pBody->GetLinearVelocity().x, 0.f);
}

// Follows three taps: one that fires, one that comes too early and is dropped, and one that is
// taken again.
TEST_F(CannonTest, ATapWhileTheDustStillPlaysDoesNotFire) {
    GameLayer* layer = PlayBasicLevel();
    ASSERT_NE(layer, nullptr);
    Cannon* cannon = Cannon::GetActiveCannon();
    // Press and release at the same point with no frame between them, so it counts as a tap and
    // not as a drag.
    auto tap = [&](engine::Vec2 at) {
        engine::Touch touch = MakeTouch(1, at, at);
        std::vector<engine::Touch*> touches{&touch};
        layer->onTouchesBegan(touches);
        layer->onTouchesEnded(touches);
    };
    tap(engine::Vec2(500, 400));
    // A tap does not fire at once: the barrel turns to the target first, and the shot comes some
    // frames later. That is why the loop below waits for the ragdoll count, for 120 frames at
    // most.
    EXPECT_TRUE(cannon->m_bRotatingToTarget);
    int frames = 0;
    while (GameStatus::s_CurrentLevelRagdollNum == 0 && frames++ < 120) Frames(1);
    ASSERT_EQ(GameStatus::s_CurrentLevelRagdollNum, 1);
    ASSERT_TRUE(cannon->m_bDustStarted);
    // Makes sure the next tap really falls into the dust; had it ended already, that tap would be
    // taken.
    ASSERT_FALSE(cannon->m_pDustAction->isDone());
    tap(engine::Vec2(300, 400));
    EXPECT_FALSE(cannon->m_bRotatingToTarget);
    Frames(60);  // the dust is over
    EXPECT_TRUE(cannon->m_pDustAction->isDone());
    // Still one: the early tap was dropped, not kept for later.
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 1);
    tap(engine::Vec2(300, 400));
    EXPECT_TRUE(cannon->m_bRotatingToTarget);
}

TEST_F(CannonTest, ALevelWithoutDocksRunsAndNothingCanBeFired) {
    GameLayer* layer = PlayLevel({Config(), Overview(), Ground(), AppleAt(900, -20)});
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->m_bWorldRunning);
    // The missing dock is reported once in the log, and the world runs all the same.
    EXPECT_EQ(LogLinesWith("has no cannon dock"), 1);
    EXPECT_EQ(Cannon::GetActiveCannon(), nullptr);
    // The whole way of a tap is tried with no active cannon, so each step has to cope with the
    // null it gets.
    engine::Touch touch = MakeTouch(1, engine::Vec2(400, 300), engine::Vec2(400, 300));
    std::vector<engine::Touch*> touches{&touch};
    layer->onTouchesBegan(touches);
    layer->onTouchesEnded(touches);
    layer->ShootRagdoll();  // even a stray call finds nothing to fire
    EXPECT_FALSE(RagdollManager::ShootARagdoll(engine::Vec2(100, 100)));
    // Gives a late shot time to show, since a tap normally fires only after some frames.
    Frames(30);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 0);
}

}  // namespace
