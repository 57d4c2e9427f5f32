// The ragdoll manager: which slot and which pooled ragdoll a shot takes, the trajectory dots, a
// level start, and a cannon whose kind has no pool.

#include "core_act_support.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

class RagdollManagerTest : public CoreActFixture {
protected:
    void SetUp() override {
        CoreActFixture::SetUp();
        RagdollManager::s_nCurrentRagdollIndex = 0;
        ASSERT_NE(PlayBasicLevel(), nullptr);
        cannon = Cannon::GetActiveCannon();
        ASSERT_NE(cannon, nullptr);
    }
    engine::Vec2 Aim(engine::Vec2 offset) { return cannon->GetJointPoint() + offset; }
    // Fills every slot with a ragdoll lying in the middle of the level.
    void FillSlotsInView() {
        for (int i = 0; i < 5; ++i) {
            Ragdoll* ragdoll = RagdollManager::s_NormalRagdolls[i];
            ragdoll->ActiveBodies();
            ragdoll->SetGravityScale(0.f);
            ragdoll->SetInitTransform((200.f + 80.f * i) / 32.f, 300.f / 32.f, 0.f);
            ragdoll->Update(0.f);
            RagdollManager::s_ActiveRagdolls[i] = ragdoll;
        }
    }
    Cannon* cannon = nullptr;
};

TEST_F(RagdollManagerTest, ShotsGoIntoTheSlotsInTurn) {
    ASSERT_EQ(RagdollManager::s_ActiveRagdolls.size(), 5u);
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int slot : expected) {
        ASSERT_TRUE(RagdollManager::ShootARagdoll(Aim(engine::Vec2(-100, 300))));
        EXPECT_EQ(RagdollManager::s_nCurrentRagdollIndex, slot);
        EXPECT_EQ(RagdollManager::s_ActiveRagdolls[slot], RagdollManager::s_NormalRagdolls[slot]);
        // Parked again, so the slot counts as free for the next shot.
        RagdollManager::s_ActiveRagdolls[slot]->Reset();
    }
}

TEST_F(RagdollManagerTest, WithAllInViewTheOldestAfterTheCurrentIsRecycledUnlessABubbleHoldsIt) {
    FillSlotsInView();
    RagdollManager::s_nCurrentRagdollIndex = 2;
    EXPECT_EQ(RagdollManager::CalcNextRagdollIdx(), 3);
    RagdollManager::s_ActiveRagdolls[3]->m_bIsInBubble = true;
    EXPECT_EQ(RagdollManager::CalcNextRagdollIdx(), 4);
    RagdollManager::s_ActiveRagdolls[4]->m_bIsPenetrate = true;
    RagdollManager::s_ActiveRagdolls[0]->m_bIsBlackHole = true;
    EXPECT_EQ(RagdollManager::CalcNextRagdollIdx(), 1);
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls)
        ragdoll->m_bIsPenetrate = ragdoll->m_bIsInBubble = true;
    EXPECT_EQ(RagdollManager::CalcNextRagdollIdx(), 0);
}

TEST_F(RagdollManagerTest, AFireCannonParksTheNormalRagdollInTheSlotAndFiresItsOwnKind) {
    FillSlotsInView();
    Ragdoll* normal = RagdollManager::s_ActiveRagdolls[3];
    RagdollManager::s_nCurrentRagdollIndex = 2;
    cannon->m_nRagdollKind = RAGDOLL_KIND_FIRE;
    ASSERT_TRUE(RagdollManager::ShootARagdoll(Aim(engine::Vec2(100, 100))));
    EXPECT_FALSE(Flying(normal));
    // Its sprites followed the parked bodies at once.
    EXPECT_FLOAT_EQ(normal->m_pChest->m_pSprite->getPositionX(), -5000.f);
    EXPECT_EQ(RagdollManager::s_ActiveRagdolls[3], RagdollManager::s_FireRagdolls[3]);
    EXPECT_EQ(RagdollManager::s_FireRagdolls[3]->m_strItemName, "FireRagdoll_3");
    EXPECT_TRUE(Flying(RagdollManager::s_FireRagdolls[3]));
}

TEST_F(RagdollManagerTest, AKindWithoutAPoolFiresNothing) {
    cannon->m_nRagdollKind = 1;  // no such kind
    EXPECT_FALSE(RagdollManager::ShootARagdoll(Aim(engine::Vec2(100, 100))));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              "Assert error|jni/../../Classes/Items/Ragdoll/RagdollManager function:GetNewRagdoll line:192");
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls) EXPECT_EQ(ragdoll, nullptr);
    EXPECT_EQ(RagdollManager::s_nCurrentRagdollIndex, 0);
}

TEST_F(RagdollManagerTest, DotsAreTwentyPointsApartAndOnlyTheLastMovesOnceAllAreLaid) {
    ASSERT_EQ(RagdollManager::s_OrbitPoints.size(), 100u);
    Ragdoll* ragdoll = RagdollManager::s_NormalRagdolls[0];
    engine::Sprite* chest = ragdoll->m_pChest->m_pSprite;
    RagdollManager::ResetOrbitPoints();
    chest->setPosition(engine::Vec2(0, 0));
    RagdollManager::DrawOrbit(ragdoll);
    EXPECT_EQ(RagdollManager::s_CurrentOrbitPointIdx, 1);
    chest->setPosition(engine::Vec2(19, 19));  // not far enough on either axis
    RagdollManager::DrawOrbit(ragdoll);
    EXPECT_EQ(RagdollManager::s_CurrentOrbitPointIdx, 1);
    chest->setPosition(engine::Vec2(20, 0));
    RagdollManager::DrawOrbit(ragdoll);
    EXPECT_EQ(RagdollManager::s_CurrentOrbitPointIdx, 2);
    EXPECT_FLOAT_EQ(RagdollManager::s_OrbitPoints[1]->getScale(), 0.73f);
    for (int i = 2; i < 120; ++i) {
        chest->setPosition(engine::Vec2(20.f * i, 0));
        RagdollManager::DrawOrbit(ragdoll);
    }
    EXPECT_EQ(RagdollManager::s_CurrentOrbitPointIdx, 99);
    EXPECT_FLOAT_EQ(RagdollManager::s_OrbitPoints[98]->getPositionX(), 20.f * 98);
    EXPECT_FLOAT_EQ(RagdollManager::s_OrbitPoints[99]->getPositionX(), 20.f * 119);
    EXPECT_FLOAT_EQ(RagdollManager::s_OrbitPoints[2]->getScale(), 0.45f);
    EXPECT_FLOAT_EQ(RagdollManager::s_OrbitPoints[3]->getScale(), 1.f);
}

// A level starts as the first of its scene does, whatever flew before: ragdolls made again in a new
// world, the slot count back at its start, the dots hidden.
TEST_F(RagdollManagerTest, ALevelStartMakesTheRagdollsAfreshInANewWorld) {
    ASSERT_TRUE(RagdollManager::ShootARagdoll(Aim(engine::Vec2(100, 300))));
    Frames(10);
    ASSERT_TRUE(Flying(RagdollManager::s_ActiveRagdolls[1]));
    ASSERT_GT(RagdollManager::s_CurrentOrbitPointIdx, 0);
    RagdollManager::s_ptrGameLayer->RetryThisLevel();
    EXPECT_EQ(RagdollManager::s_nCurrentRagdollIndex, 0);
    EXPECT_EQ(RagdollManager::s_CurrentOrbitPointIdx, 0);
    EXPECT_FLOAT_EQ(RagdollManager::s_OrbitPoints[0]->getPositionX(), -5500.f);
    for (Ragdoll* slot : RagdollManager::s_ActiveRagdolls) EXPECT_FALSE(Flying(slot));
    ASSERT_EQ(RagdollManager::s_NormalRagdolls.size(), 5u);
    for (Ragdoll* ragdoll : RagdollManager::s_NormalRagdolls)
        EXPECT_EQ(ragdoll->m_pChest->m_pBody->GetWorld(), GameLayer::s_ptrWorld);
    // And the next shot goes into slot 1 again, as a level's first shot does (the level's cannon
    // was made again too).
    cannon = Cannon::GetActiveCannon();
    ASSERT_NE(cannon, nullptr);
    ASSERT_TRUE(RagdollManager::ShootARagdoll(Aim(engine::Vec2(100, 300))));
    Frames(10);
    EXPECT_TRUE(Flying(RagdollManager::s_ActiveRagdolls[1]));
}

}  // namespace
