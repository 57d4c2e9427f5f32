// The apple: its outline and drawing order, the attraction power-up (reach, pull, switching it off
// and on), and the test that tells the HUD the level can no longer be won.

#include "AppleAttraction.h"
#include "WheelCannonDock.h"
#include "core_act_support.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

// The attraction switch is a static that outlives a level, so it is cleared on both sides of each
// test; otherwise one test could start with the power-up on.
class AppleTest : public CoreActFixture {
protected:
    void SetUp() override {
        CoreActFixture::SetUp();
        GameStatus::s_IsUsingAttractionApple = false;
    }
    void TearDown() override {
        GameStatus::s_IsUsingAttractionApple = false;
        CoreActFixture::TearDown();
    }
    // A ragdoll in slot `slot`, flying weightless with its chest at `chest` (points).
    static Ragdoll* FlyingAt(int slot, engine::Vec2 chest) {
        // Takes a ragdoll from the existing pool by its slot, so two calls with the same slot
        // would give the same ragdoll.
        Ragdoll* ragdoll = RagdollManager::s_NormalRagdolls[slot];
        ragdoll->ActiveBodies();
        ragdoll->SetGravityScale(0.f);
        // Positions are divided by 32 to go from points to physics units: 770 points become
        // 24.0625.
        ragdoll->SetInitTransform(chest.x / 32.f, chest.y / 32.f, 0.f);
        // A known speed of 8 to the right, against which the tests measure the pull.
        ragdoll->SetLinearVelocity(8.f, 0.f);
        ragdoll->Update(0.f);
        RagdollManager::s_ActiveRagdolls[slot] = ragdoll;
        return ragdoll;
    }
    static void MoveApple(float x, float y) {
        // Moves the body itself, with the same 32 points to a unit, so no simulation step is
        // needed to get the apple there.
        Apple::s_ptrApple->m_pBody->SetTransform(b2Vec2(x / 32.f, y / 32.f), 0.f);
        // The qualified name calls GameItem's version directly and passes over any override, with
        // no time elapsed, so placing the apple does not set off the attraction.
        Apple::s_ptrApple->GameItem::Update(0.f);
    }
};

TEST_F(AppleTest, TheAppleHasItsOwnOutlineAndDrawingOrderAndIsNeverSwallowed) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
                         AppleAt(600, 200)}),
              nullptr);
    Apple* apple = Apple::s_ptrApple;
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->m_strItemName, Apple::APPLE_NAME);
    EXPECT_EQ(apple->m_pSprite->getZOrder(), GameConstants::APPLE_ZORDER);
    EXPECT_FALSE(apple->m_bCanBeInBlackHole);
    const b2Shape* shape = apple->m_pBody->GetFixtureList()->GetShape();
    // Has to hold before the cast below, which is unchecked and valid only for a polygon.
    ASSERT_EQ(shape->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(static_cast<const b2PolygonShape*>(shape)->m_count, 7);
    EXPECT_EQ(apple->m_pSprite->numberOfRunningActions(), 1u);  // the idle animation
    director()->reset();
    // Tearing the scene down clears the static pointer. The local apple pointer must not be used
    // after this.
    EXPECT_EQ(Apple::s_ptrApple, nullptr);
}

TEST_F(AppleTest, TheAttractionPullsEveryRagdollWithinOneHundredSeventyPoints) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
                         AppleAt(600, 200)}),
              nullptr);
    Apple* apple = Apple::s_ptrApple;
    // 770 - 600 = 170. The reach is exclusive, so this ragdoll is left alone and keeps its speed
    // of 8.
    Ragdoll* edge = FlyingAt(0, engine::Vec2(770.f, 200.f));     // exactly 170 points away
    Ragdoll* inside = FlyingAt(1, engine::Vec2(600.f, 369.9f));  // 169.9 points away
    Ragdoll* also = FlyingAt(2, engine::Vec2(500.f, 200.f));
    GameStatus::s_IsUsingAttractionApple = true;
    // Called directly for a single frame instead of running the whole game, so the speeds below
    // show the effect of this one call.
    apple->Update(1.f / 60.f);
    EXPECT_TRUE(apple->m_bIsAttracting);
    EXPECT_FALSE(edge->m_bIsPenetrate);
    EXPECT_NEAR(ChestVelocity(edge).x, 8.f, 1e-4f);
    EXPECT_TRUE(inside->m_bIsPenetrate);
    // 8 / 4 = 2. The ragdoll is slowed and also marked as penetrating, while the one at the edge
    // is neither.
    EXPECT_NEAR(ChestVelocity(inside).x, 2.f, 1e-4f);  // a quarter of its speed
    EXPECT_TRUE(also->m_bIsPenetrate);
    EXPECT_NEAR(ChestVelocity(also).x, 2.f, 1e-4f);

    // The attraction item sits on the apple under the apple's name, welded to it.
    auto it = GameLayer::s_GameItems.find("Apple_1_AppleAttraction");
    // The map key carries the apple's name in front, while the item's own name checked below is
    // only "AppleAttraction".
    ASSERT_NE(it, GameLayer::s_GameItems.end());
    auto* attraction = dynamic_cast<AppleAttraction*>(it->second);
    ASSERT_NE(attraction, nullptr);
    EXPECT_EQ(attraction->m_strItemName, "AppleAttraction");
    // Under Box2D's default filter, category 0 matches no mask, so the item collides with nothing
    // unless a shared positive group index says otherwise.
    EXPECT_EQ(attraction->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_EQ(GameLayer::s_Joints.count("Apple_1_AppleAttraction_AppleAttractionJoint"), 1u);
}

TEST_F(AppleTest, SwitchingTheAttractionOffAndOnMakesAFreshItemUnderTheSameName) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
                         AppleAt(600, 200)}),
              nullptr);
    GameStatus::s_IsUsingAttractionApple = true;
    Frames(2);
    // Indexing a map adds a null entry for a missing key, which the next check catches.
    VisioElement* first = GameLayer::s_GameItems["Apple_1_AppleAttraction"];
    ASSERT_NE(first, nullptr);
    auto* attraction = dynamic_cast<AppleAttraction*>(first);
    // The rings pulse inward in turn.
    Frames(30);
    // After 32 frames with the switch on, the ring is smaller than its full size of 1.
    EXPECT_LT(attraction->m_pCircleA->getScale(), 1.f);
    GameStatus::s_IsUsingAttractionApple = false;
    Frames(1);
    // Both the item and its joint leave their maps, which frees the names for the next time. The
    // pointers taken above are not used again.
    EXPECT_EQ(GameLayer::s_GameItems.count("Apple_1_AppleAttraction"), 0u);
    EXPECT_EQ(GameLayer::s_Joints.count("Apple_1_AppleAttraction_AppleAttractionJoint"), 0u);
    EXPECT_FALSE(Apple::s_ptrApple->m_bIsAttracting);
    GameStatus::s_IsUsingAttractionApple = true;
    Frames(1);
    EXPECT_EQ(GameLayer::s_GameItems.count("Apple_1_AppleAttraction"), 1u);
    EXPECT_TRUE(Apple::s_ptrApple->m_bIsAttracting);
}

TEST_F(AppleTest, OutOfViewWithAHundredPointsAboveAndBelowAndNoneSideways) {
    GameLayer* layer = PlayLevel(
        {Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0), AppleAt(600, 200)});
    ASSERT_NE(layer, nullptr);
    // The limits come from the loaded level, so the cases follow its size instead of fixed
    // numbers.
    const engine::Vec2 lo = layer->m_ptOverviewMin, hi = layer->m_ptOverviewMax;
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool out;
    };
    // Pairs of points on either side of each vertical limit: 99 beyond the top is still in view
    // and 101 is out. Sideways there is no such margin, so a single point past the edge is enough.
    const Case cases[] = {
        {"inside", {600, 200}, false},
        {"99 above the top", {600, hi.y + 99}, false},
        {"101 above the top", {600, hi.y + 101}, true},
        {"99 below the bottom", {600, lo.y - 99}, false},
        {"101 below the bottom", {600, lo.y - 101}, true},
        {"just past the right edge", {hi.x + 1, 200}, true},
        {"just past the left edge", {lo.x - 1, 200}, true},
    };
    for (const Case& c : cases) {
        MoveApple(c.at.x, c.at.y);
        EXPECT_EQ(Apple::IsOutOfView(), c.out) << c.what;
    }
    // Puts the apple back in view, so that the next result can only come from the cannon.
    MoveApple(600, 200);
    // The active cannon on a fixed dock counts too.
    Cannon* cannon = Cannon::GetActiveCannon();
    cannon->m_pSprite->setPosition(engine::Vec2(lo.x - 10, 200));
    EXPECT_TRUE(Apple::IsOutOfView());
    // While the skip veil shows, nothing is out of view.
    GameLayer::s_bIsShowingSkipEffect = true;
    // The cannon is still outside here, so the veil alone turns the answer to false.
    EXPECT_FALSE(Apple::IsOutOfView());
    // A static that would carry over into later tests. The check above does not stop the test when
    // it fails, so this line is still reached.
    GameLayer::s_bIsShowingSkipEffect = false;
}

TEST_F(AppleTest, ACannonOnWheelsNeverMakesTheLevelLost) {
    ASSERT_NE(PlayLevel({Config(), Overview(), Ground(),
                         Dock("WheelCannonDock_1", "WheelCannonDock", 100, -32,
                              {{"width", "60"}, {"height", "60"}, {"ItemBodyType", "dynamic"}}),
                         AppleAt(600, 200)}),
              nullptr);
    Cannon* cannon = Cannon::GetActiveCannon();
    // Makes sure the level really built a dock on wheels, as the rule tested here depends on that
    // type.
    ASSERT_NE(dynamic_cast<WheelCannonDock*>(cannon->GetCannonDock()), nullptr);
    // Far outside on both axes. On a fixed dock 10 points past the left edge was already enough to
    // count as out of view.
    cannon->m_pSprite->setPosition(engine::Vec2(-5000, -5000));
    EXPECT_FALSE(Apple::IsOutOfView());
}

}  // namespace
