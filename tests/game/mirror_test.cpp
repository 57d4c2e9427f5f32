// Mirror docks in a running level: the board on the dock's face, a ragdoll sent through the pair
// with one sound and a flash on both boards, a mirror whose target is missing or "None" sending
// nothing, and a flash that is not restarted while it still runs.

#include <algorithm>

#include "MirrorBoard.h"
#include "MirrorDock.h"
#include "MirrorWhiteLight.h"
#include "core_act_support.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

const float PTM = 32.f;

PropMap MirrorAt(const std::string& name, int x, int y, const std::string& target) {
    return {{"ItemName", name},
            {"ItemType", "MirrorDock"},
            {"x", std::to_string(x)},
            {"y", std::to_string(y)},
            {"width", "80"},
            {"height", "42"},
            {"ItemBodyType", "static"},
            {"ItemResource", "GameItems/Common/MirrorDock.png"},
            {"ItemTransportTarget", target}};
}

class MirrorTest : public CoreActFixture {
protected:
    static MirrorDock* Mirror(const std::string& name) {
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<MirrorDock*>(it->second);
    }
    static int MirrorSounds() {
        int n = 0;
        for (const std::string& line : engine::Audio::silent()->requests())
            if (line.rfind("playEffect Sounds/Mirrortransport", 0) == 0) ++n;
        return n;
    }
};

TEST_F(MirrorTest, TheBoardSitsOnTheDocksFace) {
    ASSERT_NE(PlayBasicLevel({MirrorAt("MirrorDock_4", 300, -41, "None")}), nullptr);
    MirrorDock* dock = Mirror("MirrorDock_4");
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(dock->m_pBoard, nullptr);
    EXPECT_EQ(dock->m_pBoard->m_strItemName, "MirrorBoard_4");
    EXPECT_EQ(dock->m_pBoard->m_pDock, dock);
    EXPECT_EQ(dock->m_pBoard->m_strTransportTarget, "None");
    EXPECT_NEAR(dock->m_pBoard->m_pBody->GetPosition().y * PTM, -41.f + 14.f, 1.f);
    EXPECT_EQ(GameLayer::s_Joints.count("MirrorDock_4_MirrorBoard_4_MirrorJoint"), 1u);
}

// A lob onto the floor mirror at x 300: with a real target the ragdoll leaves through its twin at
// x 700; with a missing target or "None" it stays on this side.
TEST_F(MirrorTest, ARagdollGoesThroughThePairOnlyToARealTarget) {
    struct Case {
        const char* target;
        bool sent;
    } cases[] = {{"MirrorDock_2", true}, {"MirrorDock_9", false}, {"None", false}};
    for (const Case& c : cases) {
        ASSERT_NE(PlayBasicLevel({MirrorAt("MirrorDock_1", 300, -41, c.target),
                                  MirrorAt("MirrorDock_2", 700, -41, "None")}),
                  nullptr);
        engine::Audio::silent()->clearRequests();
        Cannon* cannon = Cannon::GetActiveCannon();
        ASSERT_NE(cannon, nullptr);
        cannon->GetJointPoint();
        ASSERT_TRUE(RagdollManager::ShootARagdoll(cannon->m_JointPoint + engine::Vec2(70, 70)));
        Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
        float furthest = 0.f;
        bool flashed = false;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            furthest = std::max(furthest, ragdoll->m_pChest->m_pBody->GetPosition().x * PTM);
            flashed = flashed || (GameLayer::s_GameItems.count("MirrorBoard_1_WhiteLight") &&
                                  GameLayer::s_GameItems.count("MirrorBoard_2_WhiteLight"));
        }
        EXPECT_EQ(furthest > 600.f, c.sent) << c.target << " reached " << furthest;
        EXPECT_EQ(MirrorSounds(), c.sent ? 1 : 0) << c.target;
        EXPECT_EQ(flashed, c.sent) << c.target;
        // The flashes are over after a few frames.
        EXPECT_EQ(GameLayer::s_GameItems.count("MirrorBoard_1_WhiteLight"), 0u) << c.target;
    }
}

TEST_F(MirrorTest, AFlashStillRunningIsNotRestarted) {
    ASSERT_NE(PlayBasicLevel({MirrorAt("MirrorDock_1", 300, -41, "MirrorDock_2"),
                              MirrorAt("MirrorDock_2", 700, -41, "None")}),
              nullptr);
    MirrorBoard* board = Mirror("MirrorDock_1")->m_pBoard;
    MirrorBoard::CreateWhiteLight(board);
    VisioElement* first = GameLayer::s_GameItems["MirrorBoard_1_WhiteLight"];
    ASSERT_NE(first, nullptr);
    Frames(2);
    auto* light = dynamic_cast<MirrorWhiteLight*>(first);
    ASSERT_NE(light, nullptr);
    const float grown = light->m_pSprite->getScale();
    EXPECT_GT(grown, 1.f);
    MirrorBoard::CreateWhiteLight(board);
    EXPECT_EQ(GameLayer::s_GameItems["MirrorBoard_1_WhiteLight"], first);
    EXPECT_FLOAT_EQ(light->m_pSprite->getScale(), grown);
    Frames(20);
    EXPECT_EQ(GameLayer::s_GameItems.count("MirrorBoard_1_WhiteLight"), 0u);
}

}  // namespace
