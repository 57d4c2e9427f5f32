// Collision handling: which fixtures meet (the category matrix, light limbs, the penetrating
// ragdoll), and what a touch sets: the level pass, the cannon switch, bubbles, balloons, bombs,
// fire, ropes, hot items, each contact handled once.

#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "ContactFilter.h"
#include "ContactListener.h"
#include "FireRagdoll.h"
#include "RopeSegment.h"
#include "core_act_support.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

// One level with a sample of each thing a ragdoll can meet. The rules are mostly called directly
// on these items, so a test does not depend on bodies really flying into each other.
class ContactTest : public CoreActFixture {
protected:
    void SetUp() override {
        CoreActFixture::SetUp();
        // These switches are static, and each changes the outcome of a rule below, so a value left
        // by another test must not reach this level.
        GameStatus::s_IsUsingBlackHoleRagdoll = GameStatus::s_IsUsingPenetrateRagdoll =
            GameStatus::s_IsUsingAttractionApple = false;
        layer = PlayLevel(
            {Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
             Dock("CannonDock_2", "CannonDock", 500, 0), AppleAt(900, 200),
             Box("Wall_1", 700, 200, 20, 200, "static"), Box("RopeNode_1", 300, 300, 10, 10, "static"),
             Box("Bomb_1", 300, 100, 40, 40, "static", {{"ItemType", "Bomb"}}),
             Box("Bubble_1", 300, 200, 60, 60, "static", {{"ItemType", "Bubble"}}),
             Box("Ballon_1", 400, 200, 60, 60, "static", {{"ItemType", "Ballon"}}),
             Box("Wood_1", 500, 300, 60, 20, "static"), Box("Ice_1", 600, 300, 60, 60, "static"),
             Box("HotIronBar_1", 600, 100, 60, 10, "static"), Box("Rope_7", 200, 300, 10, 10, "static"),
             Box("ElasticBoard_1", 200, 100, 60, 10, "static")});
        ASSERT_NE(layer, nullptr);
        // The ragdolls wait in pools by kind from the start of the level, so their parts can be
        // used without a shot.
        normal = RagdollManager::s_NormalRagdolls[0];
        GameLayer::s_bHasRagdollTouchedApple = false;
    }
    // Gives null for a name that is missing and also for an element that is no GameItem.
    static GameItem* Item(const std::string& name) {
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    }
    // The filter works on fixtures, not on items; the first one of the body stands for the item.
    static b2Fixture* Fix(GameItem* item) { return item->m_pBody->GetFixtureList(); }
    // Runs the post-solve rules of one contact between `a` and `b` in both roles, as the world does.
    void Touch(GameItem* a, GameItem* b) {
        // Marks the start of a new contact; with the flag still set, the rules below that look at
        // it would do nothing.
        listener.m_bContactHandled = false;
        listener.HandleRagdollShootApple(a, b);
        listener.HandleRagdollShootApple(b, a);
        // Called once only, so this rule has to find out by itself which of the two is the
        // ragdoll. The cannon test passes them both ways round.
        listener.HandleRagdollActiveCannon(a, b);
        listener.HandleRagdollAppleTouchBubble(a, b);
        listener.HandleRagdollAppleTouchBubble(b, a);
        listener.HandleRagdollShootBallon(a, b);
        listener.HandleRagdollShootBallon(b, a);
        listener.HandleBubbleBlast(a, b);
        listener.HandleBubbleBlast(b, a);
        listener.HandleHeavyCannonBreakUpRope(a, b);
        listener.HandleHeavyCannonBreakUpRope(b, a);
        listener.HandleIceRagdollTouchHotItems(a, b);
        listener.HandleIceRagdollTouchHotItems(b, a);
        listener.HandleRagdollTouchElasticBoard(a, b);
        listener.HandleRagdollTouchElasticBoard(b, a);
    }
    GameLayer* layer = nullptr;
    Ragdoll* normal = nullptr;
    ContactFilter filter;
    ContactListener listener;
};

// One row for each pair of categories, with a name that a failure shows. Cannon and dock 0 are the
// active pair, and pair 1 is inactive.
TEST_F(ContactTest, CategoryMatrix) {
    Ragdoll* other = RagdollManager::s_NormalRagdolls[1];
    Ragdoll* heavy = RagdollManager::s_HeavyRagdolls[0];
    GameItem* item = Item("Wall_1");
    GameItem* activeCannon = Cannon::s_Cannons[0];
    GameItem* inactiveCannon = Cannon::s_Cannons[1];
    GameItem* ropeNode = Item("RopeNode_1");
    struct Case {
        const char* what;
        GameItem* a;
        GameItem* b;
        bool collide;
    };
    const Case cases[] = {
        {"item / item", item, Item("Wood_1"), true},
        {"item / active cannon", item, activeCannon, true},
        {"item / chest", item, normal->m_pChest, true},
        {"item / limb", item, normal->m_pLeftArm, true},
        {"active cannon / rope node", activeCannon, ropeNode, true},
        {"active cannon / chest", activeCannon, normal->m_pChest, false},
        {"active cannon / limb", activeCannon, normal->m_pLeftFoot, false},
        {"rope node / head", ropeNode, normal->m_pHead, false},
        {"inactive cannon / chest", inactiveCannon, normal->m_pChest, true},
        {"inactive dock / limb", CannonDock::s_CannonDocks[1], normal->m_pRightHand, true},
        {"chest / head of another", normal->m_pChest, other->m_pHead, true},
        {"chest / limb", normal->m_pChest, normal->m_pLeftArm, false},
        {"two light limbs", normal->m_pLeftArm, other->m_pRightArm, false},
        {"heavy limb / light limb", heavy->m_pLeftArm, other->m_pRightArm, true},
    };
    for (const Case& c : cases) EXPECT_EQ(filter.ShouldCollide(Fix(c.a), Fix(c.b)), c.collide) << c.what;
    // Explains the last two rows of the table: a heavy ragdoll's foot does not count as a limb
    // here, so heavy and light arms meet while two light ones pass through each other.
    EXPECT_TRUE(IsLimb(Fix(normal->m_pLeftLeg)));
    EXPECT_FALSE(IsLimb(Fix(heavy->m_pLeftFoot)));
    EXPECT_FALSE(IsLimb(Fix(normal->m_pHead)));
}

// The flag sits on the ragdoll but is asked for through any of its parts, and the ragdoll is given
// as the first and as the second fixture.
TEST_F(ContactTest, APenetratingRagdollOnlyMeetsTheAppleAndCannons) {
    normal->m_bIsPenetrate = true;
    EXPECT_FALSE(filter.ShouldCollide(Fix(normal->m_pChest), Fix(Item("Wall_1"))));
    EXPECT_FALSE(filter.ShouldCollide(Fix(Item("Bomb_1")), Fix(normal->m_pLeftArm)));
    EXPECT_FALSE(filter.ShouldCollide(Fix(normal->m_pHead), Fix(Item("Bubble_1"))));
    EXPECT_TRUE(filter.ShouldCollide(Fix(normal->m_pChest), Fix(Item("Apple_1"))));
    // The inactive cannon still stops it; otherwise a penetrating ragdoll could not switch
    // cannons.
    EXPECT_TRUE(filter.ShouldCollide(Fix(Cannon::s_Cannons[1]), Fix(normal->m_pChest)));
    // Box2D's own rule comes first: the active cannon still lets it through.
    EXPECT_FALSE(filter.ShouldCollide(Fix(normal->m_pChest), Fix(Cannon::s_Cannons[0])));
}

// A touch passes the level only with a free, visible apple, unless the power-up is on, which
// overrides both the bubble and the fading.
TEST_F(ContactTest, TouchingTheApplePassesUnlessItIsHeldOrFading) {
    GameItem* apple = Item("Apple_1");
    struct Case {
        const char* what;
        bool inBubble, inWeb;
        int opacity;
        bool powerUp;
        bool passes;
    };
    // The limit of the fading lies between the two middle rows: 249 is refused and 250 passes.
    const Case cases[] = {
        {"plain", false, false, 255, false, true},
        {"in a bubble", true, false, 255, false, false},
        {"in a web", false, true, 255, false, false},
        {"fading", false, false, 249, false, false},
        {"opacity 250", false, false, 250, false, true},
        {"in a bubble, power-up", true, false, 255, true, true},
        {"fading, power-up", false, false, 100, true, true},
    };
    // Each row sets all the states anew, so none carries over to the next.
    for (const Case& c : cases) {
        apple->m_bIsInBubble = c.inBubble;
        apple->m_bIsStuckInWeb = c.inWeb;
        apple->m_pSprite->setOpacity(static_cast<uint8_t>(c.opacity));
        GameStatus::s_IsUsingAttractionApple = c.powerUp;
        GameLayer::s_bHasRagdollTouchedApple = false;
        Touch(normal->m_pChest, apple);
        EXPECT_EQ(GameLayer::s_bHasRagdollTouchedApple, c.passes) << c.what;
    }
    // The apple is made plain again, so that the fading fire ragdoll is the only thing left that
    // can refuse the pass.
    GameStatus::s_IsUsingAttractionApple = false;
    apple->m_bIsInBubble = apple->m_bIsStuckInWeb = false;
    apple->m_pSprite->setOpacity(255);
    auto* fire = dynamic_cast<FireRagdoll*>(RagdollManager::s_FireRagdolls[0]);
    fire->m_bIsDisappearing = true;
    GameLayer::s_bHasRagdollTouchedApple = false;
    Touch(apple, fire->m_pHead);
    EXPECT_FALSE(GameLayer::s_bHasRagdollTouchedApple);
}

// The first rule that acts marks the contact, and later rules leave it alone.
TEST_F(ContactTest, AContactIsHandledOnce) {
    auto* balloon = dynamic_cast<Ballon*>(Item("Ballon_1"));
    ASSERT_NE(balloon, nullptr);
    // The rules are called one by one here because Touch would clear the flag between two calls,
    // and both must belong to the same contact.
    listener.m_bContactHandled = false;
    listener.HandleRagdollShootApple(Item("Apple_1"), normal->m_pChest);
    EXPECT_TRUE(listener.m_bContactHandled);
    listener.HandleRagdollShootBallon(balloon, normal->m_pChest);
    // The pair would burst the balloon on its own, as the next touch shows; here the apple rule
    // has already used up the contact.
    EXPECT_FALSE(balloon->m_bHasBlasted);
    // A contact of its own bursts it.
    Touch(normal->m_pLeftHand, balloon);
    EXPECT_TRUE(balloon->m_bHasBlasted);
    // The rebound sound needs no handled test and plays whatever else acted.
    normal->ActiveBodies();
    // Falling at 8 metres a second, so that the board has a real impact to answer.
    normal->SetLinearVelocity(0.f, -8.f);
    listener.m_bContactHandled = true;
    listener.HandleRagdollTouchElasticBoard(Item("ElasticBoard_1"), normal->m_pHead);
    const std::vector<std::string> sounds = SoundRequests();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playEffect Sounds/sound_rebound.ogg"), sounds.end());
}

// Goes through three meetings in turn: with the active cannon, with an inactive one, and with the
// cannon the ragdoll was fired from after it has become inactive.
TEST_F(ContactTest, AnotherCannonTakesOverButTheOwnCannonOnlySwallowsTheRagdoll) {
    Cannon* first = Cannon::s_Cannons[0];
    Cannon* second = Cannon::s_Cannons[1];
    // Brings the joint point up to date before the shot is aimed from it.
    first->GetJointPoint();
    // A real shot is needed here, since the rule depends on which cannon the ragdoll came from.
    ASSERT_TRUE(RagdollManager::ShootARagdoll(first->m_JointPoint + engine::Vec2(100, 100)));
    Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
    // The active cannon does not count.
    Touch(ragdoll->m_pChest, first);
    EXPECT_FALSE(ragdoll->m_bShouldReset);
    // The dock counts as part of its cannon, and one foot is enough to switch.
    Touch(second->GetCannonDock(), ragdoll->m_pLeftFoot);
    EXPECT_TRUE(ragdoll->m_bShouldReset);
    EXPECT_TRUE(Cannon::s_bActivateCannon);
    // Touches are off from the switch until the camera has arrived.
    EXPECT_FALSE(GameLayer::s_bTouchEnable);
    EXPECT_EQ(Cannon::GetActiveCannon(), second);
    // Back into the cannon it came from, now inactive: parked, no switch.
    Cannon::s_bActivateCannon = false;
    ragdoll->m_bShouldReset = false;
    Touch(ragdoll->m_pHead, first);
    EXPECT_TRUE(ragdoll->m_bShouldReset);
    EXPECT_FALSE(Cannon::s_bActivateCannon);
    EXPECT_EQ(Cannon::GetActiveCannon(), second);
    // The camera flight that follows a switch gives the touches back.
    Cannon::s_bActivateCannon = true;
    Frames(120);
    EXPECT_TRUE(GameLayer::s_bTouchEnable);
    EXPECT_FALSE(Cannon::s_bActivateCannon);
}

TEST_F(ContactTest, BombsBubblesBalloonsAndHotItems) {
    auto* bomb = dynamic_cast<Bomb*>(Item("Bomb_1"));
    auto* bubble = dynamic_cast<Bubble*>(Item("Bubble_1"));
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bubble, nullptr);
    // The bomb rule is not one of those Touch runs, so it is called directly.
    listener.CheckForBomb(normal->m_pChest, bomb);
    EXPECT_TRUE(bomb->m_bShouldExplode);
    EXPECT_TRUE(normal->m_bShouldReset);

    // The hand alone touches, but the bubble holds the whole ragdoll and takes the gravity off its
    // chest. The reset mark left by the bomb does not prevent the catch.
    Touch(bubble, normal->m_pRightHand);
    EXPECT_EQ(bubble->m_pContainedItem, normal);
    EXPECT_TRUE(normal->m_bIsInBubble);
    EXPECT_TRUE(bubble->m_bShouldCapture);
    EXPECT_FLOAT_EQ(normal->m_pChest->m_pBody->GetGravityScale(), 0.f);

    // A fire ragdoll is not caught: it bursts the bubble.
    bubble->m_bShouldCapture = false;
    bubble->m_pContainedItem = nullptr;
    Ragdoll* fire = RagdollManager::s_FireRagdolls[1];
    Touch(fire->m_pChest, bubble);
    EXPECT_EQ(bubble->m_pContainedItem, nullptr);
    EXPECT_TRUE(bubble->m_bShouldBlast);

    Ragdoll* ice = RagdollManager::s_IceRagdolls[0];
    Touch(Item("HotIronBar_1"), ice->m_pLeftFoot);
    EXPECT_TRUE(ice->m_bShouldReset);
}

// The same meetings as in the tests above, but with the black-hole mark set. An ice ragdoll is
// marked as well, because the rule for hot items applies to that kind.
TEST_F(ContactTest, ABlackHoleRagdollSetsOffNothing) {
    for (Ragdoll* ragdoll : {RagdollManager::s_NormalRagdolls[2], RagdollManager::s_IceRagdolls[2]})
        ragdoll->m_bIsBlackHole = true;
    Ragdoll* hole = RagdollManager::s_NormalRagdolls[2];
    auto* bomb = dynamic_cast<Bomb*>(Item("Bomb_1"));
    auto* bubble = dynamic_cast<Bubble*>(Item("Bubble_1"));
    auto* balloon = dynamic_cast<Ballon*>(Item("Ballon_1"));
    listener.CheckForBomb(bomb, hole->m_pChest);
    Touch(bubble, hole->m_pChest);
    Touch(balloon, hole->m_pHead);
    Touch(Item("HotIronBar_1"), RagdollManager::s_IceRagdolls[2]->m_pChest);
    EXPECT_FALSE(bomb->m_bShouldExplode);
    EXPECT_FALSE(hole->m_bShouldReset);
    EXPECT_EQ(bubble->m_pContainedItem, nullptr);
    EXPECT_FALSE(balloon->m_bHasBlasted);
    EXPECT_FALSE(RagdollManager::s_IceRagdolls[2]->m_bShouldReset);
}

// CheckFire is called directly and goes by what touches what: the kind of ragdoll on one side and
// the name of the item on the other.
TEST_F(ContactTest, FireLightsWoodAndIceAndTheIcePutsTheFireRagdollOut) {
    auto* fire = dynamic_cast<FireRagdoll*>(RagdollManager::s_FireRagdolls[0]);
    fire->ActiveBodies();
    // A known speed, so that the braking by the ice can be measured: 10 falls to 2, a fifth. Wood
    // lights without putting the ragdoll out.
    fire->SetLinearVelocity(10.f, 0.f);
    listener.CheckFire(Item("Wood_1"), fire->m_pLeftHand);
    EXPECT_TRUE(Item("Wood_1")->m_bCatchFire);
    EXPECT_FALSE(fire->m_bIsDisappearing);
    listener.CheckFire(fire->m_pChest, Item("Ice_1"));
    EXPECT_TRUE(Item("Ice_1")->m_bCatchFire);
    EXPECT_TRUE(fire->m_bIsDisappearing);
    EXPECT_NEAR(ChestVelocity(fire).x, 2.f, 1e-4f);
    // A normal ragdoll is not hot; a cannon named with "Ice_" does not melt.
    Item("Wall_1")->m_strItemName = "IceCannon_Ice_9";
    listener.CheckFire(Item("Wall_1"), Item("HotIronBar_1"));
    EXPECT_FALSE(Item("Wall_1")->m_bCatchFire);
    // The wood was lit at the start of this test, so it is cleared to show that a normal ragdoll
    // leaves it cold.
    Item("Wood_1")->m_bCatchFire = false;
    listener.CheckFire(Item("Wood_1"), normal->m_pChest);
    EXPECT_FALSE(Item("Wood_1")->m_bCatchFire);
}

// Tries both sides of the limit: a speed of exactly 20 plays the sound but leaves the rope whole.
TEST_F(ContactTest, AHeavyRagdollBreaksARopeOnlyAboveTwentyMetresASecond) {
    Ragdoll* heavy = RagdollManager::s_HeavyRagdolls[0];
    heavy->ActiveBodies();
    // -1 stands for no joint to destroy. The index is static, so it is set before the test and put
    // back at its end.
    RopeSegment::s_nDestoryJointIndex = -1;
    heavy->SetLinearVelocity(20.f, 0.f);
    Touch(Item("Rope_7"), heavy->m_pChest);
    EXPECT_EQ(RopeSegment::s_nDestoryJointIndex, -1);
    EXPECT_TRUE(heavy->m_bHasPlayedRopeSound);
    // Straight up this time: the size of the speed counts, not its direction. Breaking the rope
    // leaves a fifth of it, 25 to 5.
    heavy->SetLinearVelocity(0.f, 25.f);
    Touch(heavy->m_pLeftArm, Item("Rope_7"));
    // The 7 comes from the name "Rope_7".
    EXPECT_EQ(RopeSegment::s_nDestoryJointIndex, 7);
    EXPECT_NEAR(ChestVelocity(heavy).y, 5.f, 1e-4f);
    RopeSegment::s_nDestoryJointIndex = -1;
}

// The one test that leaves the whole chain to the running world: the bodies meet, the listener
// sets its flags, and a later update passes the level.
TEST_F(ContactTest, InTheWorldTheFirstTouchStopsTheDotsAndTheAppleIsPassed) {
    Cannon* cannon = Cannon::GetActiveCannon();
    cannon->GetJointPoint();
    ASSERT_TRUE(RagdollManager::ShootARagdoll(cannon->m_JointPoint + engine::Vec2(100, 100)));
    Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
    EXPECT_TRUE(ragdoll->m_bDrawOrbit);
    // Dropped onto the apple from just above.
    ragdoll->SetInitTransform(900.f / 32.f, 290.f / 32.f, 0.f);
    ragdoll->SetLinearVelocity(0.f, -5.f);
    // At 5 metres a second or more, the 90 points, about 2.8 metres, take some 34 frames at most,
    // so 60 are enough; the count ends the loop if the apple is missed.
    int frames = 0;
    while (GameStatus::s_CurrentLevelGetStars == 0 && frames++ < 60) Frames(1);
    EXPECT_FALSE(ragdoll->m_bDrawOrbit);
    EXPECT_EQ(GameStatus::s_CurrentLevelGetStars, 3);
    EXPECT_TRUE(GameStatus::s_IsShowingWinDlg);
}

}  // namespace
