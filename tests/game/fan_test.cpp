// Fans and wind: the dock makes and welds its fan, the stream's reach and cone, the level's
// direction on a tumbling dock, no push on a penetrating ragdoll, the spin-down and its restart,
// the "RotateFan" toggle, and the wind particles' interval, life, speed and names.
#include <cmath>
#include <set>

#include "Fan.h"
#include "FanDock.h"
#include "WindParticle.h"
#include "core_act_support.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

// Box2D works in metres and the level in points, 32 to a metre, so point offsets are divided by
// this before they reach a body. 64 points make 2 m.
const float PTM = 32.f;
const float DEG_TO_RAD = 0.017453292f;

class FanTest : public CoreActFixture {
protected:
    void SetUp() override {
        CoreActFixture::SetUp();
        // The puff counter is static and outlives a test. Back at 0, the first puff is named
        // WindParticle_1 again, the name the tests look up.
        WindParticle::s_partidleIdx = 0;
    }

    // A level with ground, the cannon far left and a fan dock at (x, y).
    FanDock* PlayWithFan(const PropMap& extra = {}, int x = 300, int y = 100) {
        PropMap dock = {{"ItemName", "FanDock_1"},
                        {"ItemType", "FanDock"},
                        {"x", std::to_string(x)},
                        {"y", std::to_string(y)},
                        {"width", "80"},
                        {"height", "110"},
                        {"ItemBodyType", "static"},
                        {"ItemResource", "GameItems/Common/FanDock.png"},
                        {"Power", "2"},
                        {"Distance", "5"},
                        {"ItemRotating", "TRUE"}};
        // Entries in `extra` replace the defaults above. The value "absent" takes the key out
        // altogether, which differs from an empty string: that leaves the key in place with
        // nothing in it.
        for (const auto& p : extra) dock[p.first] = p.second;
        // erase() gives the next valid iterator, so the loop moves on by itself only when it keeps
        // an entry.
        for (auto it = dock.begin(); it != dock.end();) it = it->second == "absent" ? dock.erase(it) : ++it;
        std::vector<PropMap> items = {Config(),           Overview(),
                                      Ground(),           Dock("CannonDock_1", "CannonDock", -150, 0),
                                      AppleAt(1200, -20), dock};
        m_layer = PlayLevel(items);
        return dynamic_cast<FanDock*>(GameLayer::s_GameItems["FanDock_1"]);
    }
    // A weightless box, placed `dx`, `dy` points from the dock's centre.
    GameItem* Leaf(FanDock* dock, const std::string& name, float dx, float dy) {
        PropMap props = Box(name, 0, 0, 10, 10, "dynamic", {{"ItemGravityScale", "0"}});
        // The properties carry whole points only, so this position is rounded. With the dock at x
        // 300, an offset of 159.5 would become 160 and turn a leaf just inside the reach into one
        // exactly at it. The SetTransform below therefore puts the body at the unrounded offset,
        // and the zero-time Update lets the item follow its body.
        props["x"] = std::to_string(int(std::lround(dock->m_nX + dx)));
        props["y"] = std::to_string(int(std::lround(dock->m_nY + dy)));
        GameItem* item = Make(props);
        item->m_pBody->SetTransform(dock->m_pBody->GetPosition() + b2Vec2(dx / PTM, dy / PTM), 0.f);
        item->Update(0.f);
        return item;
    }
    // For a body that was at rest, mass times velocity is the impulse it received, whatever the
    // box weighs. The leaves have no gravity and the world is not stepped between placing and
    // pushing, so nothing else adds to it.
    static b2Vec2 Momentum(GameItem* item) {
        return item->m_pBody->GetMass() * item->m_pBody->GetLinearVelocity();
    }
    static int Particles() {
        int n = 0;
        // The comparison adds 1 for a wind particle and 0 for other items. A null entry also
        // counts as 0, since dynamic_cast of null gives null.
        for (auto& entry : GameLayer::s_GameItems) n += dynamic_cast<WindParticle*>(entry.second) != nullptr;
        return n;
    }
    // Takes away the puffs of the survey and starts the fan's puff timer again.
    static void ClearParticles(Fan* fan) {
        // Each puff is deleted while its entry still holds the pointer, then the entry goes. The
        // counter may return to 0 only because no puff is left whose name could be given out
        // twice.
        for (auto it = GameLayer::s_GameItems.begin(); it != GameLayer::s_GameItems.end();) {
            if (dynamic_cast<WindParticle*>(it->second) == nullptr) {
                ++it;
                continue;
            }
            delete it->second;
            it = GameLayer::s_GameItems.erase(it);
        }
        WindParticle::s_partidleIdx = 0;
        fan->m_fParticleTimer = 0.f;
    }
    // Runs the fan alone (no world step) for `seconds` in steps of `dt`.
    static void RunFan(Fan* fan, float seconds, float dt = 0.01f) {
        // Adding `dt` over and over in float can end a hair below `seconds`, which would cost one
        // step too many. The small margin prevents that, so 0.34 s at 0.01 s takes 34 steps.
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) fan->Update(dt);
    }

    GameLayer* m_layer = nullptr;
};

TEST_F(FanTest, DockMakesItsFanInFrontAndWeldsIt) {
    FanDock* dock = PlayWithFan({{"angle", "90"}});
    ASSERT_NE(dock, nullptr);
    Fan* fan = dock->m_pFan;
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->m_strItemName, "Fan_1");
    EXPECT_EQ(fan->m_pDock, dock);
    EXPECT_EQ(fan->GetParentGameItem(), dock);
    // 15 % of the dock's 80-point picture in front of it, along the dock's angle.
    EXPECT_NEAR(fan->m_pBody->GetPosition().x * PTM, 300.f, 0.6f);
    EXPECT_NEAR(fan->m_pBody->GetPosition().y * PTM, 112.f, 0.6f);
    EXPECT_EQ(GameLayer::s_Joints.count("FanDock_1_Fan_1_FanJoint"), 1u);
    // Under Box2D's default filter a fixture with no category bits matches no mask, so the fan
    // does not collide with the items it blows on.
    EXPECT_EQ(fan->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_FALSE(dock->m_bCanBeBlown);
    EXPECT_EQ(fan->m_fPower, 2.f);
    EXPECT_EQ(fan->m_fDistance, 5.f);
    EXPECT_TRUE(fan->m_bIsBlowing);
}

// One leaf position and whether the stream should move it. A positive dx lies in front of the
// unrotated dock, a positive dy above its centre.
struct StreamCase {
    const char* what;
    float dx, dy;  // from the dock's centre, points
    bool pushed;
};

// GoogleTest finds this by argument lookup and prints the case's description instead of its raw
// bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.what;
}

class FanStreamTest : public FanTest, public ::testing::WithParamInterface<StreamCase> {};

// Applies the stream exactly once by calling the method directly, so the leaf's momentum is a
// single push and not a sum over frames.
TEST_P(FanStreamTest, ReachAndCone) {
    const StreamCase& c = GetParam();
    FanDock* dock = PlayWithFan();
    GameItem* leaf = Leaf(dock, "Leaf_1", c.dx, c.dy);
    dock->m_pFan->ApplyImpluseToGameItems();
    const b2Vec2 push = Momentum(leaf);
    if (c.pushed) {
        // power / distance, always along the fan's direction.
        const float dist = std::hypot(c.dx, c.dy) / PTM;
        // At 64 points the distance is 2 m and the push 2 / 2 = 1. For the leaf at (20, -15) it is
        // 25 points or 0.78 m, which gives 2.56, all of it along x although the leaf sits lower
        // than the dock.
        EXPECT_NEAR(push.x, 2.f / dist, 1e-3f) << c.what;
        EXPECT_NEAR(push.y, 0.f, 1e-4f) << c.what;
    } else {
        // An exact comparison works here because a leaf outside the stream must get no impulse at
        // all, not merely a small one.
        EXPECT_EQ(push, b2Vec2(0.f, 0.f)) << c.what;
    }
}

// The fan's Distance of 5 m makes 160 points. The limit itself is outside: 159.5 is pushed, 160 is
// not. The other cases keep within that reach and vary the angle.
INSTANTIATE_TEST_SUITE_P(
    Table, FanStreamTest,
    ::testing::Values(StreamCase{"in front", 64.f, 0.f, true},
                      StreamCase{"just inside the reach", 159.5f, 0.f, true},
                      StreamCase{"exactly at the reach", 160.f, 0.f, false},
                      StreamCase{"beyond the reach", 200.f, 0.f, false},
                      StreamCase{"close behind", -40.f, 0.f, false},
                      StreamCase{"ahead and a little down, in the stream", 20.f, -15.f, true},
                      StreamCase{"behind and a little up, in the stream", -10.f, 15.f, false},
                      StreamCase{"in front but beside the stream", 64.f, 150.f, false}));

TEST_F(FanTest, TumblingDockBlowsTheLevelsWay) {
    FanDock* dock = PlayWithFan({{"ItemBodyType", "dynamic"}});
    // The dock has fallen on its back: it now points up, the stream still runs to the right.
    dock->m_pBody->SetTransform(dock->m_pBody->GetPosition(), 90.f * DEG_TO_RAD);
    dock->Update(0.f);
    GameItem* right = Leaf(dock, "Leaf_1", 64.f, 0.f);
    GameItem* above = Leaf(dock, "Leaf_2", 0.f, 30.f);
    // A zero-time Update still applies the stream once, so the leaf on the right gets the same
    // power / distance as from a direct call.
    dock->m_pFan->Update(0.f);
    EXPECT_NEAR(Momentum(right).x, 2.f / (64.f / PTM), 1e-3f);
    EXPECT_NEAR(Momentum(right).y, 0.f, 1e-4f);
    EXPECT_GT(Momentum(above).x, 0.f);  // in the cone (90 degrees), blown sideways, never up
    EXPECT_NEAR(Momentum(above).y, 0.f, 1e-4f);
}

TEST_F(FanTest, PenetratingRagdollIsNeverPushed) {
    // A reach of 10 m is 320 points. The cannon dock stands 150 points right of this fan and the
    // ragdoll starts a further 40 from the joint, so the usual 160 points could fall short.
    FanDock* dock = PlayWithFan({{"Distance", "10"}}, -300, 16);
    for (bool penetrate : {true, false}) {
        Cannon* cannon = Cannon::GetActiveCannon();
        ASSERT_TRUE(RagdollManager::ShootARagdoll(cannon->GetJointPoint() + engine::Vec2(40.f, 0.f)));
        Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
        ragdoll->m_bIsPenetrate = penetrate;
        ragdoll->Update(0.f);  // its pictures where its parts are
        // The velocity before the push is the reference, since a shot ragdoll need not be at rest.
        // Penetrating, it must keep exactly that velocity; otherwise it must gain speed to the
        // right. The second pass shows that the first one did not pass merely for lack of reach.
        const b2Vec2 before = ChestVelocity(ragdoll);
        dock->m_pFan->ApplyImpluseToGameItems();
        const b2Vec2 after = ChestVelocity(ragdoll);
        if (penetrate)
            EXPECT_EQ(after, before);
        else
            EXPECT_GT(after.x, before.x);
        ragdoll->Reset();
    }
}

TEST_F(FanTest, StartsOffWithoutItemRotatingAndTheFirstToggleTurnsItOn) {
    FanDock* dock = PlayWithFan({{"ItemRotating", "absent"}});
    Fan* fan = dock->m_pFan;
    EXPECT_FALSE(fan->m_bIsBlowing);
    // A full second is more than two puff intervals, so a fan that was blowing would have left
    // particles by now.
    RunFan(fan, 1.f);
    EXPECT_EQ(Particles(), 0);
    EXPECT_EQ(fan->m_pSprite->numberOfRunningActions(), 0u);
    dock->TriggerAction("RotateFan", "FanDock_1");
    EXPECT_TRUE(fan->m_bIsBlowing);
    EXPECT_EQ(fan->m_pSprite->numberOfRunningActions(), 1u);
    // 0.36 s is just past one puff interval, so the toggled fan makes one particle and not yet a
    // second.
    RunFan(fan, 0.36f);
    EXPECT_EQ(Particles(), 1);
}

TEST_F(FanTest, SecondToggleDuringTheSpinDownStartsItAgain) {
    Fan* fan = PlayWithFan()->m_pFan;
    fan->SwitchBlowing();
    EXPECT_TRUE(fan->m_bIsStopping);
    // After 0.3 s of slowing the speed is below 0.6. The second toggle puts it back to 1 but does
    // not cancel the stop: the fan runs through a whole new spin-down. Without the restart it
    // would be off well before the 0.8 s reached by the next check.
    RunFan(fan, 0.3f);
    EXPECT_LT(fan->m_fSpinSpeed, 0.6f);
    fan->SwitchBlowing();
    EXPECT_FLOAT_EQ(fan->m_fSpinSpeed, 1.f);
    // Still blowing (and slowing) 0.5 s after the second toggle, off by 0.56 s.
    RunFan(fan, 0.5f);
    EXPECT_TRUE(fan->m_bIsBlowing);
    EXPECT_NEAR(fan->m_pAnimAction->getSpeed(), fan->m_fSpinSpeed, 1e-6f);
    RunFan(fan, 0.06f);
    EXPECT_FALSE(fan->m_bIsBlowing);
    EXPECT_FALSE(fan->m_bIsStopping);
    EXPECT_EQ(fan->m_pSprite->numberOfRunningActions(), 0u);
    // Off, a toggle turns it straight on at full speed.
    fan->SwitchBlowing();
    EXPECT_TRUE(fan->m_bIsBlowing);
    EXPECT_FALSE(fan->m_bIsStopping);
    EXPECT_EQ(fan->m_pAnimAction->getSpeed(), 1.f);
}

TEST_F(FanTest, ParticlesEveryIntervalLiveThreeSecondsAndFlyWithThePower) {
    Fan* fan = PlayWithFan()->m_pFan;
    // Playing the level may already have made puffs and advanced the timer. Cleared, the first
    // puff must fall between 0.34 s and 0.36 s from here.
    ClearParticles(fan);
    RunFan(fan, 0.34f);
    EXPECT_EQ(Particles(), 0);
    RunFan(fan, 0.02f);
    ASSERT_EQ(Particles(), 1);
    WindParticle* puff = dynamic_cast<WindParticle*>(GameLayer::s_GameItems["WindParticle_1"]);
    ASSERT_NE(puff, nullptr);
    // A puff starts at eight times the fan's power, here 16 m/s.
    EXPECT_NEAR(puff->m_pBody->GetLinearVelocity().x, 2.f * 8.f, 1e-4f);
    EXPECT_EQ(puff->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_EQ(puff->m_nZOrder, GameConstants::APPLE_ZORDER + 1);
    EXPECT_FALSE(puff->m_bCanBeBlown);
    // Across the blades, never beyond them.
    EXPECT_LE(std::fabs(puff->m_pSprite->getPositionY() - fan->m_pSprite->getPositionY()), 55.f);
    // Updates the puff alone to about 2.99 s; the 0.02 s after it crosses the three-second life.
    // The puff only raises a flag then and does not delete itself, so it can still be read.
    for (float t = 0.f; t < 2.99f; t += 0.01f) puff->Update(0.01f);
    EXPECT_FALSE(puff->m_bShouldBeDestroyed);
    puff->Update(0.02f);
    EXPECT_TRUE(puff->m_bShouldBeDestroyed);
}

TEST_F(FanTest, FanMadeAgainDuringTheLevelNeverReusesALiveParticlesName) {
    FanDock* first = PlayWithFan();
    ClearParticles(first->m_pFan);
    RunFan(first->m_pFan, 0.75f);
    ASSERT_EQ(Particles(), 2);
    // Pointers are kept, not names. A reused name would overwrite the map entry, and the name
    // would still be found although the old puff had dropped out.
    std::set<VisioElement*> alive;
    for (auto& entry : GameLayer::s_GameItems)
        if (dynamic_cast<WindParticle*>(entry.second)) alive.insert(entry.second);
    // A second fan made while the first one's puffs still fly (as a respawned dock would be).
    PropMap again = {{"ItemName", "FanDock_2"},
                     {"ItemType", "FanDock"},
                     {"x", "300"},
                     {"y", "300"},
                     {"width", "80"},
                     {"height", "110"},
                     {"ItemBodyType", "static"},
                     {"ItemResource", "GameItems/Common/FanDock.png"},
                     {"Power", "2"},
                     {"Distance", "5"},
                     {"ItemRotating", "TRUE"}};
    FanDock* second = dynamic_cast<FanDock*>(VisioElement::CreateVisioElement(again, m_layer));
    ASSERT_NE(second, nullptr);
    // The dock is made directly and not by loading a level, so the test enters it in the item map
    // itself.
    GameLayer::s_GameItems["FanDock_2"] = second;
    RunFan(second->m_pFan, 0.75f);
    EXPECT_EQ(Particles(), 4);
    for (VisioElement* puff : alive) {
        bool stillRegistered = false;
        for (auto& entry : GameLayer::s_GameItems) stillRegistered = stillRegistered || entry.second == puff;
        EXPECT_TRUE(stillRegistered) << puff->m_strItemName;
    }
    // Both fans draw on the one static counter, so the second fan's puffs continue at 3 and 4
    // after the first fan's two.
    EXPECT_EQ(GameLayer::s_GameItems.count("WindParticle_3"), 1u);
    EXPECT_EQ(GameLayer::s_GameItems.count("WindParticle_4"), 1u);
    EXPECT_EQ(LogLinesWith("is taken"), 0);
}

TEST_F(FanTest, FanWithoutPowerOrReachSaysSoAndPushesNothing) {
    // "nan" and the empty string both end as 0, and the log names the fan at least twice. The leaf
    // stands where a fan with the default values would push it with 1.
    FanDock* dock = PlayWithFan({{"Power", "nan"}, {"Distance", ""}});
    GameItem* leaf = Leaf(dock, "Leaf_1", 64.f, 0.f);
    dock->m_pFan->ApplyImpluseToGameItems();
    EXPECT_EQ(Momentum(leaf), b2Vec2(0.f, 0.f));
    EXPECT_EQ(dock->m_pFan->m_fPower, 0.f);
    EXPECT_EQ(dock->m_pFan->m_fDistance, 0.f);
    EXPECT_GE(LogLinesWith("Fan_1"), 2);
}

}  // namespace
