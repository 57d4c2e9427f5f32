// The black-hole and penetrating power-ups in real flights: where the hole opens, what it swallows,
// how it closes and what it leaves behind; the penetrating ragdoll's flight and the dimmed level;
// the armed cannon's vortex turning at its own speed.

#include <cmath>

#include "ContactListener.h"
#include "GameStatus.h"
#include "RagdollBlackHole.h"
#include "RagdollPenetrateAnim.h"
#include "core_act_support.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

// Body positions are in metres and levels in points: a body at x 12.5 stands at 12.5 * 32 = 400.
const float PTM = 32.f;

// Fires real shots in a running level and reads the state of the ragdoll frame by frame. The
// power-up flags are static, so they are cleared on both sides of a test; otherwise a power-up
// armed in one test would also act on the shots of the next.
class PowerUpTest : public CoreActFixture {
protected:
    void SetUp() override {
        CoreActFixture::SetUp();
        GameStatus::s_IsUsingBlackHoleRagdoll = GameStatus::s_IsUsingPenetrateRagdoll =
            GameStatus::s_IsUsingAttractionApple = false;
    }
    void TearDown() override {
        GameStatus::s_IsUsingBlackHoleRagdoll = GameStatus::s_IsUsingPenetrateRagdoll = false;
        CoreActFixture::TearDown();
    }
    // Null once an item has left the map, which is how the tests see that it was swallowed.
    static GameItem* Item(const std::string& name) {
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    }
    // A flat shot from the basic level's dock (pivot (100, 16)) to the right.
    static Ragdoll* Fire(engine::Vec2 offset = engine::Vec2(300, 40)) {
        Cannon* cannon = Cannon::GetActiveCannon();
        if (cannon == nullptr) return nullptr;
        // Called for its effect on m_JointPoint, which the next line reads as the origin of the
        // shot.
        cannon->GetJointPoint();
        // The target is relative to the cannon: (300, 40) is far right and slightly up, while
        // (-200, 300) sends the ragdoll up and to the left, away from the wall.
        if (!RagdollManager::ShootARagdoll(cannon->m_JointPoint + offset)) return nullptr;
        // The manager's current index names the ragdoll that was just shot.
        return RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
    }
    // Frames until the ragdoll's hole opens (at most `limit`); false when it never does.
    static bool UntilOpen(Ragdoll* ragdoll, int limit = 120) {
        // The flag is read after every single frame, so the caller gets control in the first frame
        // in which the hole is seen open, before the swallowed items are gone.
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (ragdoll->m_bBlackHoleShown) return true;
        }
        return false;
    }
    // Measured between body positions in metres, the unit the tests also compare
    // BLACK_HOLE_EFFECT_RADIUS in.
    static float ChestDistance(Ragdoll* ragdoll, GameItem* item) {
        return b2Distance(ragdoll->m_pChest->m_pBody->GetPosition(), item->m_pBody->GetPosition());
    }
};

TEST_F(PowerUpTest, TheHoleOpensAtTheWallSwallowsWhatIsNearAndSparesTheRestThenCloses) {
    // The pieces are static, so they are still in place when the hole opens. Crate, rope and apple
    // stand close to the wall at x 400, and Far_1 at 760 is out of reach.
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
                         AppleAt(440, 40), Box("Wall_1", 400, 60, 20, 240, "static"),
                         Box("Crate_1", 380, 100, 30, 30, "static"), Box("Rope_2", 300, 100, 10, 40, "static"),
                         Box("Far_1", 760, 20, 40, 40, "static")}),
              nullptr);
    // Set before the shot, because a ragdoll becomes a black-hole ragdoll when it is fired.
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Ragdoll* ragdoll = Fire();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(ragdoll->m_bIsBlackHole);
    ASSERT_NE(ragdoll->m_pBlackHole, nullptr);
    ASSERT_TRUE(UntilOpen(ragdoll));

    // Where it stopped: the pieces are where the cases below need them.
    const float radius = Ragdoll::BLACK_HOLE_EFFECT_RADIUS;
    // These are preconditions, hence ASSERT: rope and apple must lie within the radius, or their
    // being spared below would prove nothing but their distance.
    ASSERT_LT(ChestDistance(ragdoll, Item("Crate_1")), radius);
    ASSERT_LT(ChestDistance(ragdoll, Item("Rope_2")), radius);
    ASSERT_LT(ChestDistance(ragdoll, Item("Apple_1")), radius);
    ASSERT_GT(ChestDistance(ragdoll, Item("Far_1")), radius);
    EXPECT_EQ(ragdoll->m_pBlackHoleTriggerItem, Item("Wall_1"));

    struct Case {
        const char* name;
        bool swallowed;
    } cases[] = {{"Wall_1", true}, {"Crate_1", true}, {"Rope_2", false}, {"Apple_1", false}, {"Far_1", false}};
    for (const Case& c : cases) {
        GameItem* item = Item(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        // A swallowed item is first marked to enter and later marked as being inside. Which of the
        // two holds depends on the frame, so either one counts.
        EXPECT_EQ(item->m_bShouldEnterBlackHole || item->m_bIsInBlackHole, c.swallowed) << c.name;
    }
    // The figure hangs still where it touched and touches nothing.
    EXPECT_EQ(ragdoll->m_pChest->m_pBody->GetType(), b2_staticBody);
    EXPECT_EQ(ragdoll->m_pChest->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    const b2Vec2 hung = ragdoll->m_pChest->m_pBody->GetPosition();

    // The swallowed items go after a second; the trigger item goes with the wall, before the hole ends.
    bool forgotBeforeTheEnd = false;
    // Looks for a frame in which the wall is gone, the hole still exists and the trigger pointer
    // is already null. Without that order the ragdoll would hold a pointer to a destroyed item
    // until the hole ends. The limit of 200 frames keeps a hole that never closes from hanging the
    // test.
    for (int i = 0; i < 200 && ragdoll->m_pBlackHole; ++i) {
        Frames(1);
        if (Item("Wall_1") == nullptr && ragdoll->m_pBlackHole && ragdoll->m_pBlackHoleTriggerItem == nullptr)
            forgotBeforeTheEnd = true;
    }
    EXPECT_TRUE(forgotBeforeTheEnd);
    EXPECT_EQ(ragdoll->m_pBlackHole, nullptr);
    EXPECT_EQ(Item("Wall_1"), nullptr);
    EXPECT_EQ(Item("Crate_1"), nullptr);
    for (const char* kept : {"Rope_2", "Apple_1", "Far_1"}) EXPECT_NE(Item(kept), nullptr) << kept;
    EXPECT_FALSE(ragdoll->m_bIsBlackHole);
    EXPECT_EQ(ragdoll->m_pBlackHoleTriggerItem, nullptr);
    // The end of the hole must undo both changes made for hanging, the body type and the filter
    // bits; with the bits left at 0 the ragdoll would fall through the ground.
    EXPECT_EQ(ragdoll->m_pChest->m_pBody->GetType(), b2_dynamicBody);
    EXPECT_NE(ragdoll->m_pChest->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    // The joint that held the hole to the ragdoll is registered under the ragdoll's name plus this
    // suffix, and its entry has to go along with the hole.
    EXPECT_EQ(GameLayer::s_Joints.count(ragdoll->m_strItemName + "_RgdBlackHole_BlackholeJoint"), 0u);

    // It falls from where it hung, an ordinary ragdoll: the ground it lands on is not swallowed.
    Frames(90);
    EXPECT_LT(ragdoll->m_pChest->m_pBody->GetPosition().y, hung.y);
    EXPECT_FALSE(ragdoll->m_bBlackHoleShown);
    EXPECT_NE(Item("Ground_1"), nullptr);
    EXPECT_FALSE(Item("Ground_1")->m_bShouldEnterBlackHole);
}

TEST_F(PowerUpTest, TheFirstTouchedRopeSegmentIsSwallowedItsNeighbourIsNot) {
    // Rope_1 has the size and place of the wall in the other tests, so it is hit first; only its
    // name makes it a rope. Rope_2 is within the radius but untouched, which shows that touching a
    // rope piece decides, not being near.
    ASSERT_NE(PlayBasicLevel({Box("Rope_1", 400, 60, 20, 240, "static"), Box("Rope_2", 440, 60, 10, 40, "static")}),
              nullptr);
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Ragdoll* ragdoll = Fire();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(UntilOpen(ragdoll));
    // Without this the neighbour might be spared merely because it is too far away.
    ASSERT_LT(ChestDistance(ragdoll, Item("Rope_2")), Ragdoll::BLACK_HOLE_EFFECT_RADIUS);
    EXPECT_TRUE(Item("Rope_1")->m_bShouldEnterBlackHole || Item("Rope_1")->m_bIsInBlackHole);
    EXPECT_FALSE(Item("Rope_2")->m_bShouldEnterBlackHole || Item("Rope_2")->m_bIsInBlackHole);
}

// Cannons, the apple and other ragdolls never open the hole; the circle goes at the next shot.
TEST_F(PowerUpTest, TheHoleNeverOpensOnTheAppleACannonOrARagdoll) {
    // The second dock stands where other tests have their wall, and the apple is moved out of the
    // flight path.
    GameLayer* layer = PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
                                  Dock("CannonDock_2", "CannonDock", 400, 0), AppleAt(900, -20)});
    ASSERT_NE(layer, nullptr);
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Ragdoll* first = Fire();
    ASSERT_NE(first, nullptr);
    Ragdoll* other = RagdollManager::s_NormalRagdolls[3];
    // The check is called directly with each kind of item, so the result does not depend on what
    // the flight happens to meet.
    ContactListener listener;
    GameItem* touched[] = {Cannon::s_Cannons[1], CannonDock::s_CannonDocks[1], Item("Apple_1"), other->m_pChest};
    for (GameItem* item : touched) {
        listener.CheckForDrawOrbitAndBlackHoleRagdollImpl(first->m_pHead, item, nullptr);
        EXPECT_FALSE(first->m_bBlackHoleTriggered) << item->m_strItemName;
    }
    // A touch only sets the triggered flag and the hole opens in a later update, so one frame has
    // to run before its absence means anything.
    Frames(1);
    EXPECT_FALSE(first->m_bBlackHoleShown);
    ASSERT_NE(first->m_pBlackHole, nullptr);
    RagdollBlackHole* circle = first->m_pBlackHole;
    // Still in its first state: the circle travels with the ragdoll and has not begun to open.
    EXPECT_EQ(circle->m_nHoleState, 0);
    Frames(40);  // off to the right, the cannon was the only thing passed
    Ragdoll* second = Fire(engine::Vec2(-200, 300));
    ASSERT_NE(second, nullptr);
    // The checks below look at the first ragdoll after the second shot, so the manager must not
    // have handed out the same one again.
    ASSERT_NE(second, first);
    // A circle that was never triggered is removed by the next shot, which carries its own.
    EXPECT_EQ(first->m_pBlackHole, nullptr);
    EXPECT_FALSE(first->m_bIsBlackHole);
    EXPECT_NE(second->m_pBlackHole, nullptr);
}

// The hole opens once per shot: the same ragdoll touching a second item after the effect bounces off.
TEST_F(PowerUpTest, TheHoleOpensOncePerShot) {
    ASSERT_NE(PlayBasicLevel({Box("Wall_1", 400, 60, 20, 240, "static")}), nullptr);
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Ragdoll* ragdoll = Fire();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(UntilOpen(ragdoll));
    ContactListener listener;
    GameItem* ground = Item("Ground_1");
    // The ragdoll is still a black-hole ragdoll here, but its hole is already shown, and that
    // alone must stop a second trigger.
    listener.CheckForDrawOrbitAndBlackHoleRagdollImpl(ragdoll->m_pChest, ground, nullptr);
    EXPECT_FALSE(ragdoll->m_bBlackHoleTriggered);  // already open
    for (int i = 0; i < 200 && ragdoll->m_pBlackHole; ++i) Frames(1);
    ASSERT_EQ(ragdoll->m_pBlackHole, nullptr);
    // Now the reason is a different one: the effect is over and the ragdoll has lost its
    // black-hole mark.
    listener.CheckForDrawOrbitAndBlackHoleRagdollImpl(ragdoll->m_pChest, ground, nullptr);
    EXPECT_FALSE(ragdoll->m_bBlackHoleTriggered);  // no longer a black-hole ragdoll
    // Lets the ragdoll really fall as well, so the ground is also tested through the contacts of
    // the simulation.
    Frames(90);
    EXPECT_FALSE(ground->m_bShouldEnterBlackHole);
}

TEST_F(PowerUpTest, ANewShotEndsAClosingHoleAtOnceAndTheSwallowedStillVanish) {
    ASSERT_NE(PlayBasicLevel({Box("Wall_1", 400, 60, 20, 240, "static")}), nullptr);
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Ragdoll* first = Fire();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(UntilOpen(first));
    // Steps until the hole reaches state 2, the closing one, but for at most 30 frames; the ASSERT
    // after it catches a hole that never gets there.
    for (int i = 0; i < 30 && first->m_pBlackHole->m_nHoleState != 2; ++i) Frames(1);
    ASSERT_EQ(first->m_pBlackHole->m_nHoleState, 2);
    ASSERT_TRUE(Item("Wall_1")->m_bIsInBlackHole || Item("Wall_1")->m_bShouldEnterBlackHole);

    Frames(5);
    // The new shot must end the old hole within the call, with no frame run in between: hole and
    // trigger pointer are cleared and the body can move again.
    Fire(engine::Vec2(-200, 300));
    EXPECT_EQ(first->m_pBlackHole, nullptr);
    EXPECT_EQ(first->m_pBlackHoleTriggerItem, nullptr);
    EXPECT_EQ(first->m_pChest->m_pBody->GetType(), b2_dynamicBody);
    // A swallowed item goes about a second after it was marked, and 70 frames are a little more
    // than that. The wall still vanishes, so its removal does not depend on the hole living on.
    Frames(70);
    EXPECT_EQ(Item("Wall_1"), nullptr);
}

TEST_F(PowerUpTest, ARestartForgetsTheTriggerItemAndTheHole) {
    GameLayer* layer = PlayBasicLevel({Box("Wall_1", 400, 60, 20, 240, "static")});
    ASSERT_NE(layer, nullptr);
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Ragdoll* ragdoll = Fire();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(UntilOpen(ragdoll));
    ASSERT_NE(ragdoll->m_pBlackHoleTriggerItem, nullptr);
    // Reset while the hole is open and the trigger pointer is set, which is the case where a
    // pointer into the old level could be left behind.
    RagdollManager::ResetAllRagdolls();
    EXPECT_EQ(ragdoll->m_pBlackHoleTriggerItem, nullptr);
    EXPECT_EQ(ragdoll->m_pBlackHole, nullptr);
    EXPECT_FALSE(ragdoll->m_bIsBlackHole);
}

TEST_F(PowerUpTest, APenetratingRagdollFliesThroughTheWallWithItsGlow) {
    ASSERT_NE(PlayBasicLevel({Box("Wall_1", 400, 60, 20, 240, "static")}), nullptr);
    GameStatus::s_IsUsingPenetrateRagdoll = true;
    Ragdoll* ragdoll = Fire();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->m_bIsPenetrate);
    ASSERT_NE(ragdoll->m_pPenetrateAnim, nullptr);
    // The largest x is kept, not the last one, because a ragdoll may bounce or roll back before
    // the 90 frames are over.
    float furthest = 0.f;
    bool glowing = false;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        furthest = std::max(furthest, ragdoll->m_pChest->m_pBody->GetPosition().x * PTM);
        // Sampled once, early in the flight. The pointer checks come first because the effect may
        // already have been removed.
        if (i == 10)
            glowing = ragdoll->m_pPenetrateAnim && ragdoll->m_pPenetrateAnim->m_pSprite &&
                      ragdoll->m_pPenetrateAnim->m_pSprite->isVisible();
    }
    // The wall stands at x 400 and is 20 wide, so 480 can only be reached through it.
    EXPECT_GT(furthest, 480.f);
    EXPECT_TRUE(glowing);

    // Without the power-up the same shot stops at the wall.
    GameStatus::s_IsUsingPenetrateRagdoll = false;
    // The wall survived the first flight, so the same shot in the same level now serves as the
    // comparison: it has to stay below x 400.
    Ragdoll* plain = Fire();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->m_bIsPenetrate);
    EXPECT_EQ(plain->m_pPenetrateAnim, nullptr);
    furthest = 0.f;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        furthest = std::max(furthest, plain->m_pChest->m_pBody->GetPosition().x * PTM);
    }
    EXPECT_LT(furthest, 400.f);
}

TEST_F(PowerUpTest, PenetrateDimsEveryItemButTheAppleUntilTheBlackHoleIsArmed) {
    ASSERT_NE(PlayBasicLevel({Box("Wall_1", 400, 60, 20, 240, "static")}), nullptr);
    // Called directly, without a shot or the flag, so the dimming is tested apart from any flight.
    Ragdoll::SetUpPenetrate();
    struct Case {
        // 127 is half of the full 255, rounded down. The apple keeps 255 so that the target stays
        // clear to see, and the dock checked below keeps it too.
        const char* name;
        int opacity;
    } dimmed[] = {{"Wall_1", 127}, {"Ground_1", 127}, {"Apple_1", 255}};
    for (const Case& c : dimmed) EXPECT_EQ(Item(c.name)->m_pSprite->getOpacity(), c.opacity) << c.name;
    EXPECT_EQ(CannonDock::s_CannonDocks[0]->m_pSprite->getOpacity(), 255);
    // Must bring back full opacity on the dimmed items and leave the apple as it was.
    Ragdoll::FinishPenetrate();
    for (const char* name : {"Wall_1", "Ground_1", "Apple_1"})
        EXPECT_EQ(Item(name)->m_pSprite->getOpacity(), 255) << name;
}

// The armed cannon's vortex turns 100 degrees a second: the cannon is updated once per frame, not
// once by the play layer and again as its dock's child.
TEST_F(PowerUpTest, TheArmedCannonsVortexTurnsAHundredDegreesASecond) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    // Arming the flag is enough to show the vortex on the active cannon; no shot is needed.
    GameStatus::s_IsUsingBlackHoleRagdoll = true;
    Cannon* cannon = Cannon::GetActiveCannon();
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(cannon->m_pBlackHoleVortex, nullptr);
    // One frame lets the cannon react to the flag, so the first angle is read from a vortex that
    // is already turning.
    Frames(1);
    const float before = cannon->m_pBlackHoleVortex->getRotation();
    Frames(60);
    EXPECT_TRUE(cannon->m_pBlackHoleVortex->isVisible());
    // Sixty frames make one second and so 100 degrees. A cannon updated twice per frame would turn
    // about 200, far outside the tolerance of 1.
    EXPECT_NEAR(cannon->m_pBlackHoleVortex->getRotation() - before, 100.f, 1.f);
}

}  // namespace
