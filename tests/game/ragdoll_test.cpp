// The ragdoll: its speed law, minimum push, speed caps and launch angle; building the four kinds
// (parts, joints, pictures, shapes, densities); placement; leaving the level; parking; the fire
// ragdoll's fade; and an aim with no direction.

#include <cmath>
#include <ostream>

#include "FireRagdoll.h"
#include "GameStatus.h"
#include "HeavyRagdoll.h"
#include "NormalRagdoll.h"
#include "core_act_support.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace core_test;

namespace {

// Tolerance for speeds in m/s and for distances in points. Angles use a wider 0.01 degrees, since
// the table below gives them rounded.
constexpr float kEps = 1e-3f;

// One row of the launch table: an aim and a speed factor, with the velocity and body angle they
// must give. The angle is that of the final velocity less 90 degrees, because an upright figure
// has angle 0 and flies head first.
struct LaunchCase {
    const char* what;
    engine::Vec2 aim;  // from a pivot at the origin, points
    float factor;
    float vx, vy;  // expected launch velocity before the upper bound, m/s
    float angle;   // expected body angle, degrees
};

// How ctest and failure messages name a case.
inline void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.what;
}

// Needs no fixture state: CalcLaunch is static and works from its arguments alone, without a level
// or a world.
class LaunchLawTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchLawTest, VelocityAndBodyAngle) {
    const LaunchCase& c = GetParam();
    // The last argument is the barrel's direction in degrees. With a real aim the result follows
    // the aim: "100 right" flies right although the barrel points up.
    const Ragdoll::Launch launch = Ragdoll::CalcLaunch(engine::Vec2(0, 0), c.aim, c.factor, 90.f);
    EXPECT_NEAR(launch.velocity.x, c.vx, kEps) << c.what;
    EXPECT_NEAR(launch.velocity.y, c.vy, kEps) << c.what;
    EXPECT_NEAR(launch.bodyAngle, c.angle, 0.01f) << c.what;
    // The launch point lies 36 points from the pivot towards the aim.
    EXPECT_NEAR(std::hypot(launch.start.x, launch.start.y), 36.f, kEps) << c.what;
}

// Each component is aim * factor / 20, so 100 * 1.3 / 20 = 6.5. If the larger one is under 5 in
// size it is set to 5 with its sign kept, and the smaller stays as it is: (20, 2) gives (1.3,
// 0.13), then (5, 0.13). The body angle comes from the pushed velocity, about 1.49 - 90 = -88.51,
// not from the aim's 5.71 degrees. With equal components neither is larger and nothing is pushed.
INSTANTIATE_TEST_SUITE_P(
    Table, LaunchLawTest,
    ::testing::Values(LaunchCase{"100 right", {100, 0}, 1.3f, 6.5f, 0.f, -90.f},
                      LaunchCase{"100 right, heavy", {100, 0}, 1.3f * 1.2f, 7.8f, 0.f, -90.f},
                      LaunchCase{"20 right 2 up: push to 5", {20, 2}, 1.3f, 5.f, 0.13f, -88.5103f},
                      LaunchCase{"20 left 2 up: push to -5", {-20, 2}, 1.3f, -5.f, 0.13f, 88.5103f},
                      LaunchCase{"2 right 20 up: push to 5", {2, 20}, 1.3f, 0.13f, 5.f, -1.4894f},
                      LaunchCase{"2 right 20 down: push to -5", {2, -20}, 1.3f, 0.13f, -5.f, -178.5106f},
                      LaunchCase{"equal components: no push", {20, 20}, 1.3f, 1.3f, 1.3f, -45.f},
                      LaunchCase{"1000 right: no bound yet", {1000, 0}, 1.3f, 65.f, 0.f, -90.f},
                      LaunchCase{"straight down", {0, -100}, 1.3f, 0.f, -6.5f, -180.f},
                      LaunchCase{"straight up", {0, 100}, 1.3f, 0.f, 6.5f, 0.f}));

TEST(LaunchWithoutDirectionTest, AimAtThePivotFiresAlongTheBarrel) {
    // No direction of its own: one unit along the barrel (here straight up), pushed to 5 m/s.
    const Ragdoll::Launch launch =
        Ragdoll::CalcLaunch(engine::Vec2(10, 10), engine::Vec2(10, 10), 1.3f, 90.f);
    // Aim and pivot coincide, so the offset has length zero, and dividing by that length would
    // give NaN. The finite checks name that failure plainly ahead of the value checks.
    EXPECT_TRUE(std::isfinite(launch.velocity.x) && std::isfinite(launch.velocity.y));
    EXPECT_NEAR(launch.velocity.x, 0.f, kEps);
    // One unit along the barrel gives 1.3 / 20 = 0.065, far under the minimum, so the push sets it
    // to 5.
    EXPECT_NEAR(launch.velocity.y, 5.f, kEps);
    // The pivot's y of 10 plus the 36 points to the launch point.
    EXPECT_NEAR(launch.start.y, 46.f, kEps);
    EXPECT_TRUE(std::isfinite(launch.bodyAngle));
}

// Tests on ragdolls in a running level. Each starts with PlayBasicLevel, which must succeed before
// the pools or the active cannon are used.
class RagdollTest : public CoreActFixture {
protected:
    // Fires the next ragdoll of the active cannon at `aim`, relative to the pivot.
    Ragdoll* ShootFromPivot(engine::Vec2 offset) {
        Cannon* cannon = Cannon::GetActiveCannon();
        // The result is dropped here; the next line reads m_JointPoint instead, so this call has
        // to stay ahead of it.
        cannon->GetJointPoint();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. A failed shot therefore still reaches the return below.
        EXPECT_TRUE(RagdollManager::ShootARagdoll(cannon->m_JointPoint + offset));
        // Read after the shot, which moves the index to the slot it took.
        return RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
    }
};

// The cap of 50 m/s is applied when a ragdoll is shot, not in CalcLaunch, whose table still lists
// 65. A negative component is not capped: 1000 points to the right give 1000 * 1.3 / 20 = 65, cut
// to 50, while 1000 to the left stay at -65. Straight up, 2000 points give 130, cut to 50 as well.
TEST_F(RagdollTest, UpperBoundOnlyForPositiveComponents) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Ragdoll* right = ShootFromPivot(engine::Vec2(1000, 0));
    EXPECT_FLOAT_EQ(right->m_fShootVelocityX, 50.f);
    // The stored velocity and the one the body really has are checked separately, so a cap that
    // reaches just one of them shows up.
    EXPECT_NEAR(ChestVelocity(right).x, 50.f, kEps);
    Ragdoll* left = ShootFromPivot(engine::Vec2(-1000, 0));
    EXPECT_NEAR(left->m_fShootVelocityX, -65.f, kEps);
    Ragdoll* up = ShootFromPivot(engine::Vec2(0, 2000));
    EXPECT_FLOAT_EQ(up->m_fShootVelocityY, 50.f);
}

TEST_F(RagdollTest, ShotPlacesTheFigureAtTheLaunchPointHeadFirst) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Cannon* cannon = Cannon::GetActiveCannon();
    Ragdoll* ragdoll = ShootFromPivot(engine::Vec2(100, 0));
    const engine::Vec2 chest = ChestPoints(ragdoll);
    EXPECT_NEAR(chest.x, cannon->m_JointPoint.x + 36.f, 0.01f);
    EXPECT_NEAR(chest.y, cannon->m_JointPoint.y, 0.01f);
    // Box2D angles are in radians; 57.29578 is 180 / pi.
    EXPECT_NEAR(ragdoll->m_pChest->m_pBody->GetAngle() * 57.29578f, -90.f, 0.01f);
    // Turned by -90 degrees the head, 25 points above the chest upright, is 25 points to the right.
    const b2Vec2 head = ragdoll->m_pHead->m_pBody->GetPosition();
    EXPECT_NEAR(head.x * 32.f, chest.x + 25.f, 0.01f);
    EXPECT_NEAR(head.y * 32.f, chest.y, 0.01f);
    EXPECT_TRUE(ragdoll->m_bDrawOrbit);
    EXPECT_EQ(ragdoll->m_strShootCannonName, "Cannon_1");
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 0);  // the play layer's handler counts shots
}

TEST_F(RagdollTest, AimAtThePivotPutsNoInvalidNumberIntoTheWorld) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Ragdoll* ragdoll = ShootFromPivot(engine::Vec2(0, 0));
    // The fallback to the barrel's direction is logged once for the shot, not once for each part.
    EXPECT_EQ(LogLinesWith("gives no direction"), 1);
    // One NaN in a single part would spread through its joints to the others as soon as the world
    // steps, so each part is looked at before any frame runs.
    for (GameItem* part : ragdoll->m_ChildGameItems) {
        EXPECT_TRUE(part->m_pBody->GetPosition().IsValid());
        EXPECT_TRUE(part->m_pBody->GetLinearVelocity().IsValid());
        EXPECT_TRUE(std::isfinite(part->m_pBody->GetAngle()));
    }
    Frames(30);
    EXPECT_TRUE(ChestPoints(ragdoll).x == ChestPoints(ragdoll).x);  // not NaN after stepping
}

TEST_F(RagdollTest, KindsAreBuiltWithTheirPartsJointsAndPictures) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    ASSERT_EQ(RagdollManager::s_NormalRagdolls.size(), 5u);
    ASSERT_EQ(RagdollManager::s_HeavyRagdolls.size(), 5u);
    Ragdoll* normal = RagdollManager::s_NormalRagdolls[3];
    EXPECT_EQ(normal->m_strItemName, "NormalRagdoll_3");
    EXPECT_EQ(normal->m_ChildGameItems.size(), 10u);
    // The parts hang together as a tree, which takes one joint fewer than there are parts: 10 and
    // 9 here, 8 and 7 for the heavy kind, which has no legs.
    EXPECT_EQ(normal->m_Joints.size(), 9u);
    Ragdoll* heavy = RagdollManager::s_HeavyRagdolls[0];
    EXPECT_EQ(heavy->m_ChildGameItems.size(), 8u);
    EXPECT_EQ(heavy->m_Joints.size(), 7u);
    EXPECT_EQ(heavy->m_pLeftLeg, nullptr);
    EXPECT_EQ(heavy->m_pRightLeg, nullptr);

    // Ragdoll i of each kind wears head picture i + 1.
    for (int i = 0; i < 5; ++i) {
        engine::SpriteFrame* expected = engine::SpriteFrameCache::getInstance()->spriteFrameByName(
            "Normal/Head" + std::to_string(i + 1) + ".png");
        // Without this check a missing picture would reach isFrameDisplayed as null.
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(RagdollManager::s_NormalRagdolls[i]->m_pHead->m_pSprite->isFrameDisplayed(expected)) << i;
    }
    // The fire ragdoll's head, chest, hands and feet flicker; its arms and legs are still.
    Ragdoll* fire = RagdollManager::s_FireRagdolls[0];
    // A flickering part runs exactly one action, its animation; a still part runs none.
    EXPECT_EQ(fire->m_pChest->m_pSprite->numberOfRunningActions(), 1u);
    EXPECT_EQ(fire->m_pHead->m_pSprite->numberOfRunningActions(), 1u);
    EXPECT_EQ(fire->m_pLeftFoot->m_pSprite->numberOfRunningActions(), 1u);
    EXPECT_EQ(fire->m_pLeftArm->m_pSprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(fire->m_pRightLeg->m_pSprite->numberOfRunningActions(), 0u);
    // Every part sprite lives in the ragdoll batch.
    EXPECT_EQ(normal->m_pChest->m_pSprite->getParent(), RagdollManager::s_ptrRagdollBatchNode);
}

TEST_F(RagdollTest, ShapesFrictionAndDensitiesFollowTheKind) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Ragdoll* normal = RagdollManager::s_NormalRagdolls[0];
    b2Fixture* head = normal->m_pHead->m_pBody->GetFixtureList();
    ASSERT_EQ(head->GetType(), b2Shape::e_circle);
    // Twice the radius in metres times 32 is the circle's diameter in points, which may differ
    // from the picture's width by up to one point.
    EXPECT_NEAR(head->GetShape()->m_radius * 2.f * 32.f, normal->m_pHead->m_pSprite->getContentSize().width,
                1.f);
    EXPECT_EQ(RagdollManager::s_IceRagdolls[0]->m_pHead->m_pBody->GetFixtureList()->GetType(),
              b2Shape::e_polygon);
    EXPECT_EQ(RagdollManager::s_HeavyRagdolls[0]->m_pHead->m_pBody->GetFixtureList()->GetType(),
              b2Shape::e_polygon);
    for (GameItem* part : RagdollManager::s_IceRagdolls[2]->m_ChildGameItems)
        EXPECT_FLOAT_EQ(part->m_pBody->GetFixtureList()->GetFriction(), 0.f) << part->m_strItemName;
    EXPECT_FLOAT_EQ(normal->m_pLeftArm->m_pBody->GetFixtureList()->GetFriction(), 0.5f);
    const float normalChest = normal->m_pChest->m_pBody->GetFixtureList()->GetDensity();
    EXPECT_FLOAT_EQ(normalChest, Ragdoll::CHEST_HEAD_DENSITY);
    // The heavy kind gets its weight from density: three times that of the normal chest, whatever
    // CHEST_HEAD_DENSITY is set to.
    EXPECT_FLOAT_EQ(RagdollManager::s_HeavyRagdolls[0]->m_pChest->m_pBody->GetFixtureList()->GetDensity(),
                    3.f * normalChest);
    // Bullet bodies get continuous collision against other moving bodies too, so a fast chest does
    // not skip through a thin one between two steps.
    EXPECT_TRUE(normal->m_pChest->m_pBody->IsBullet());
    // A pooled ragdoll waits with its bodies disabled. Tests that place one by hand call
    // ActiveBodies first for this reason.
    EXPECT_FALSE(normal->m_pChest->m_pBody->IsEnabled());
}

TEST_F(RagdollTest, LeavingTheLevelParksTheRagdollButFlyingHighDoesNot) {
    GameLayer* layer = PlayBasicLevel();
    ASSERT_NE(layer, nullptr);
    struct Case {
        const char* what;
        engine::Vec2 chest;  // points
        bool parked;
    };
    // The side edges count at once, the bottom only beyond a margin of 100 points, tested from
    // both sides with 101 and 99. There is no limit upwards, as a high shot comes down again.
    const Case cases[] = {
        {"past the left edge", {layer->m_ptOverviewMin.x - 5.f, 200.f}, true},
        {"past the right edge", {layer->m_ptOverviewMax.x + 5.f, 200.f}, true},
        {"more than 100 below the bottom", {400.f, layer->m_ptOverviewMin.y - 101.f}, true},
        {"99 below the bottom", {400.f, layer->m_ptOverviewMin.y - 99.f}, false},
        {"far above the top", {400.f, layer->m_ptOverviewMax.y + 2000.f}, false},
    };
    for (const Case& c : cases) {
        Ragdoll* ragdoll = RagdollManager::s_NormalRagdolls[1];
        ragdoll->ActiveBodies();
        // No gravity, no velocity and an update of zero seconds: the ragdoll is judged exactly
        // where it was put, which the 99 and 101 point cases depend on.
        ragdoll->SetGravityScale(0.f);
        ragdoll->SetInitTransform(c.chest.x / 32.f, c.chest.y / 32.f, 0.f);
        ragdoll->SetLinearVelocity(0.f, 0.f);
        ragdoll->Update(0.f);
        // Disabled bodies are the sign of a parked ragdoll.
        EXPECT_EQ(!ragdoll->m_pChest->m_pBody->IsEnabled(), c.parked) << c.what;
        // The cases share one ragdoll. Those that do not park it would otherwise hand an active
        // one to the next case.
        ragdoll->Reset();
    }
}

TEST_F(RagdollTest, ParkingStopsTheDotsAndReArmsTheRopeSound) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Ragdoll* ragdoll = ShootFromPivot(engine::Vec2(100, 100));
    ragdoll->m_bHasPlayedRopeSound = true;
    // Only a request: the ragdoll is parked by the frame that follows, which also clears the flag.
    // If it stayed set, the next shot would be parked at once.
    ragdoll->m_bShouldReset = true;
    Frames(1);
    EXPECT_FALSE(Flying(ragdoll));
    EXPECT_FALSE(ragdoll->m_bDrawOrbit);
    EXPECT_FALSE(ragdoll->m_bHasPlayedRopeSound);
    EXPECT_FALSE(ragdoll->m_bShouldReset);
    const engine::Vec2 chest = ChestPoints(ragdoll);
    // The parking place, far outside any level, in points.
    EXPECT_FLOAT_EQ(chest.x, -5000.f);
    EXPECT_FLOAT_EQ(chest.y, -5000.f);
    // Parking a parked ragdoll changes nothing.
    ragdoll->Reset();
    EXPECT_FLOAT_EQ(ChestPoints(ragdoll).x, -5000.f);
}

TEST_F(RagdollTest, HeavyPlacementLeavesTheMissingLegsAlone) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    Ragdoll* heavy = RagdollManager::s_HeavyRagdolls[0];
    heavy->SetInitTransform(10.f, 10.f, 30.f);
    // Placement takes metres and degrees, while the body reports radians: 30 degrees are about
    // 0.5236.
    EXPECT_NEAR(heavy->m_pChest->m_pBody->GetAngle(), 30.f * 3.14159265f / 180.f, 1e-5f);
    // The two leg pointers are null for this kind, so the loop goes through the list of parts that
    // exist.
    for (GameItem* part : heavy->m_ChildGameItems) EXPECT_TRUE(part->m_pBody->GetPosition().IsValid());
}

TEST_F(RagdollTest, FireRagdollFadesOutInPointEightSecondsAndIsWholeAgainWhenFired) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    auto* fire = dynamic_cast<FireRagdoll*>(RagdollManager::s_FireRagdolls[0]);
    ASSERT_NE(fire, nullptr);
    fire->ActiveBodies();
    fire->SetGravityScale(0.f);
    fire->SetInitTransform(400.f / 32.f, 300.f / 32.f, 0.f);
    fire->m_bIsDisappearing = true;
    // Half of the 0.8 seconds has gone, so half of 255 is left, about 127.
    fire->Update(0.4f);
    EXPECT_NEAR(fire->m_pChest->m_pSprite->getOpacity(), 127, 1);
    // At 0.79 seconds 0.01 / 0.8 of 255 is left, about 3. The bodies must still be enabled here,
    // as parking waits for the full time.
    fire->Update(0.39f);
    EXPECT_LE(fire->m_pChest->m_pSprite->getOpacity(), 4);
    EXPECT_TRUE(fire->m_pChest->m_pBody->IsEnabled());
    // This passes 0.8 seconds, so the ragdoll is parked and the fade flag cleared.
    fire->Update(0.02f);
    EXPECT_FALSE(fire->m_pChest->m_pBody->IsEnabled());
    EXPECT_FALSE(fire->m_bIsDisappearing);

    // Sets up a ragdoll fired again in the middle of a fade. Shoot has to restore full opacity and
    // clear the flag, or the new shot would go on fading and be parked in flight.
    fire->SetOpacity(40);
    fire->m_bIsDisappearing = true;
    fire->Shoot(Cannon::GetActiveCannon()->GetJointPoint() + engine::Vec2(100, 100));
    EXPECT_EQ(fire->m_pHead->m_pSprite->getOpacity(), 255);
    EXPECT_FALSE(fire->m_bIsDisappearing);
}

TEST_F(RagdollTest, TheBaseClassHasNoLayout) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    // The layout values are static in Ragdoll, one set shared by the kinds, so the present value
    // is kept to show that the base class writes nothing.
    const float before = Ragdoll::RAGDOLL_HEAD_OFFSET_Y;
    Ragdoll plain;
    plain.InitDataForRagdollType();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              "Assert error|jni/../../Classes/Items/Ragdoll/Ragdoll/Ragdoll function:InitDataForRagdollType "
              "line:510");
    EXPECT_EQ(Ragdoll::RAGDOLL_HEAD_OFFSET_Y, before);
    // The kinds' polar form of the layout: the normal left arm is 11.705 points at 70.02 degrees.
    RagdollManager::s_NormalRagdolls[0]->InitDataForRagdollType();
    // These are the polar form of an offset with sides of 4 and 11 points: the root of 16 + 121 is
    // 11.705, and the angle whose tangent is 11 / 4 is 70.02 degrees.
    EXPECT_NEAR(Ragdoll::RAGDOLL_LEFT_ARM_DISTANCE, 11.705f, 1e-3f);
    EXPECT_NEAR(Ragdoll::RAGDOLL_LEFT_ARM_ORIG_ANGLE, 70.02f, 1e-2f);
}

}  // namespace
