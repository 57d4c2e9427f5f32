// Chains of segments, node ropes, pulley ropes and the drawn verlet rope: which joints a chain
// gets and which one a hit breaks, how many points a rope has and where, when a pulley rope is
// rebuilt, the freeze under the win dialog, and ropes too short or too cramped to have a direction.
#include <cmath>
#include <functional>

#include "GameStatus.h"
#include "JointFactory.h"
#include "Rope.h"
#include "RopeSegment.h"
#include "VPoint.h"
#include "VRope.h"
#include "VStick.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Builds small levels in a live physics world, lets the rope code tie them together, then checks
// the joints, points and sprites it made. Tests place items by name first, because joints look up
// their bodies by name, and only then call CreateRope or CreateVRope. The shared Step helper
// drives world, chain breaking and drawn ropes in one fixed order. Joints, items, ropes, the break
// request and the dialog flag are static state, so the fixture resets what it touches and looping
// tests clear up before each case.
class RopeTest : public PlayFixture {
public:
    void SetUp() override {
        PlayFixture::SetUp();
        // The built assets hold the rope texture.
        engine::FileUtils::getInstance()->setSearchPaths({(m_root / "assets").string(),
                                                          std::string(TA2_BINARY_DIR) + "/assets",
                                                          std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
        OwnWorld();
        // The break request is static and -1 means none pending. A number left by an earlier test
        // would break a joint at the first Update here.
        RopeSegment::s_nDestoryJointIndex = -1;
    }
    void TearDown() override {
        // Ropes live in a static list and point at joints, so they go before the base class tears
        // down.
        Rope::RemoveRope();
        // A test that ends early could leave this flag set, which would freeze the ropes of later
        // tests.
        GameStatus::s_IsShowingWinDlg = false;
        PlayFixture::TearDown();
    }

    // A hanging chain Rope_first .. Rope_last, one segment above the next, held from a beam by its
    // head and holding a box by its tail (unless told otherwise).
    void Chain(int first, int last, int x = 300, bool holdHead = true, bool holdTail = true) {
        // Beam, load and hanging pin are named after the first segment and the holding pin after
        // the last, so two chains with different numbers can share a level.
        const std::string beam = "Beam_" + std::to_string(first);
        Make(Box(beam, x, 600, 100, 20, "static"));
        // Centres lie 24 points apart while a segment is 32 long, so neighbours overlap by 8.
        for (int k = first; k <= last; ++k)
            Make(Box("Rope_" + std::to_string(k), x, 560 - (k - first) * 24, 32, 8, "dynamic",
                     {{"angle", "90"}}));
        // Each segment's lower pin point is the next one's upper: 12 points from their centres.
        const int bottom = 560 - (last - first) * 24 - 32;
        Make(Box("Load_" + std::to_string(first), x, bottom, 40, 40));
        // 572 is the head's centre at 560 plus 12, its upper pin point. The tail pin sits 12 below
        // the last centre: for 3 to 7 that centre is 464, the load is at 432 and the pin at 452,
        // the load's top edge.
        if (holdHead) Pin("Hang_" + std::to_string(first), beam, "Rope_" + std::to_string(first), x, 572);
        if (holdTail)
            Pin("Hold_" + std::to_string(last), "Rope_" + std::to_string(last),
                "Load_" + std::to_string(first), x, bottom + 20);
    }
    // Joins two items by a revolute joint at a point given in level coordinates. Every value is
    // passed as text, and both items must already have been made.
    static void Pin(const std::string& name, const std::string& a, const std::string& b, int x, int y) {
        PropMap props = {{"ItemType", "b2RevoluteJoint"}, {"ItemName", name},      {"A", a}, {"B", b},
                         {"x", std::to_string(x)},        {"y", std::to_string(y)}};
        JointFactory::CreateJoint(props);
    }
    // Uses count because operator[] would add an empty entry under the name and so change what
    // later checks see.
    static bool HasJoint(const std::string& name) { return GameLayer::s_Joints.count(name) > 0; }
    // Joint k ties segment k to segment k + 1, so a chain from 3 to 7 has joints 3 to 6.
    static std::string ChainJoint(int k) {
        return RopeSegment::ROPE_REVOLUTE_JOINT + "_" + std::to_string(k);
    }

    // Bodies move first, then a pending break is carried out, then the drawn ropes follow the new
    // positions. A break requested before Step therefore takes effect after the first physics
    // step.
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            GameLayer::s_ptrWorld->Step(1.f / 60.f, 20, 20);
            RopeSegment::Update();
            Rope::Update(1.f / 60.f);
        }
    }
    GameItem* Node(const std::string& name, int x, int y, const std::string& body = "static") {
        return Make(Box(name, x, y, 14, 14, body));
    }
};

TEST_F(RopeTest, SegmentsBetweenTwoHeldEndsBecomeOneChain) {
    Chain(3, 7);
    RopeSegment::CreateRope();
    for (int k = 3; k <= 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(HasJoint(ChainJoint(k)));
        auto* joint = static_cast<b2RevoluteJoint*>(GameLayer::s_Joints[ChainJoint(k)]);
        EXPECT_EQ(joint->GetBodyA(),
                  dynamic_cast<GameItem*>(GameLayer::s_GameItems["Rope_" + std::to_string(k)])->m_pBody);
        // Pinned at three eighths of the 32-point width from each centre: A's lower end, B's upper.
        EXPECT_FLOAT_EQ(joint->GetLocalAnchorA().x, -12.f / 32.f);
        EXPECT_FLOAT_EQ(joint->GetLocalAnchorB().x, 12.f / 32.f);
        // Overlapping neighbours would be pushed apart by the contact solver if joined bodies
        // still collided.
        EXPECT_FALSE(joint->GetCollideConnected());
        // Box2D gives bullet bodies continuous collision against moving bodies too, which matters
        // for parts this thin.
        EXPECT_TRUE(joint->GetBodyA()->IsBullet());
    }
    EXPECT_FALSE(HasJoint(ChainJoint(2)));
    EXPECT_FALSE(HasJoint(ChainJoint(7)));
    // Left alone it hangs: the load stays under the beam.
    Step(120);
    auto* load = dynamic_cast<GameItem*>(GameLayer::s_GameItems["Load_3"]);
    // The load starts at 432, so a height above 300 after two seconds means that it has not
    // fallen.
    EXPECT_GT(load->m_pBody->GetPosition().y * 32.f, 300.f);
}

TEST_F(RopeTest, AHitBreaksTheJointAboveTheSegmentOrBelowTheFirst) {
    struct Case {
        int hit;
        int broken;
    };
    // Segment 5 hangs from joint 4, so that one goes. Segment 3 is the first and has no joint 2
    // above it, so joint 3 below it goes instead. The last segment, 7, follows the usual rule and
    // loses joint 6.
    for (const Case& c : std::vector<Case>{{5, 4}, {3, 3}, {7, 6}}) {
        SCOPED_TRACE(c.hit);
        // Box2D destroys a body's joints along with the body, so joints are cleared while their
        // bodies still exist.
        GameLayer::DestroyJoints();
        GameLayer::DestroyGameItems();
        Chain(3, 7);
        RopeSegment::CreateRope();
        RopeSegment::s_nDestoryJointIndex = c.hit;
        RopeSegment::Update();
        EXPECT_EQ(RopeSegment::s_nDestoryJointIndex, -1);
        for (int k = 3; k <= 6; ++k) EXPECT_EQ(HasJoint(ChainJoint(k)), k != c.broken) << k;
        // A second request for the joint that is gone does nothing.
        RopeSegment::s_nDestoryJointIndex = c.hit;
        RopeSegment::Update();
        EXPECT_EQ(RopeSegment::s_nDestoryJointIndex, -1);
    }
}

TEST_F(RopeTest, ABrokenChainDropsItsLoad) {
    Chain(1, 5);
    RopeSegment::CreateRope();
    Step(30);
    auto* load = dynamic_cast<GameItem*>(GameLayer::s_GameItems["Load_1"]);
    const float hanging = load->m_pBody->GetPosition().y * 32.f;
    // Hitting segment 3 removes joint 2, so segments 3 to 5 fall with the load while 1 and 2 stay
    // on the beam.
    RopeSegment::s_nDestoryJointIndex = 3;
    Step(90);
    EXPECT_LT(load->m_pBody->GetPosition().y * 32.f, hanging - 200.f);
    EXPECT_TRUE(load->m_pBody->GetPosition().IsValid());
}

TEST_F(RopeTest, NoChainBreaksWhileTheWinDialogShows) {
    Chain(3, 7);
    RopeSegment::CreateRope();
    GameStatus::s_IsShowingWinDlg = true;
    RopeSegment::s_nDestoryJointIndex = 5;
    // The request is held back, not dropped: the index is not set again below, yet the Update
    // after the dialog closes breaks joint 4.
    RopeSegment::Update();
    EXPECT_TRUE(HasJoint(ChainJoint(4)));
    GameStatus::s_IsShowingWinDlg = false;
    RopeSegment::Update();
    EXPECT_FALSE(HasJoint(ChainJoint(4)));
}

TEST_F(RopeTest, BrokenChainLayoutsBuildTheWholeChainsAndNameTheSegment) {
    struct Case {
        const char* what;
        std::function<void(RopeTest&)> build;
        std::vector<int> joints;  // chain joints expected
        const char* line;         // the one log line
    };
    const std::vector<Case> cases = {
        {"a gap in the numbering",
         [](RopeTest& t) {
             // Only the end segments 1 and 4 are pinned at this stage, so Rope_3 can be deleted
             // without taking a joint with it.
             t.Chain(1, 4);
             delete GameLayer::s_GameItems["Rope_3"];
             GameLayer::s_GameItems.erase("Rope_3");
             t.Chain(6, 8, 600);
         },
         {6, 7},
         "item \"Rope_3\": no such segment between \"Rope_1\" and \"Rope_4\""},
        {"a chain held by one joint only, before a whole one",
         [](RopeTest& t) {
             // Without a tail pin, segment 1 is the only held end here. The next held one is 5, so
             // the log names 1 and 5 as the ends and 4 as missing, while 5 to 8 must still be
             // built.
             t.Chain(1, 3, 300, true, false);
             t.Chain(5, 8, 600);
         },
         {5, 6, 7},
         "item \"Rope_4\": no such segment between \"Rope_1\" and \"Rope_5\""},
        {"a chain held by one joint only, last",
         [](RopeTest& t) {
             t.Chain(1, 3);
             // Segment 5 is held but no later segment is, so it has no other end and segments 5 to
             // 8 get no joints.
             t.Chain(5, 8, 600, true, false);
         },
         {1, 2},
         "item \"Rope_5\": a chain end without its other end held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLayer::DestroyJoints();
        GameLayer::DestroyGameItems();
        m_log.clear();
        // The chapter and level numbers make up the "level 3-2, " prefix counted below.
        GameLevelData::s_CurrentChapter = 3;
        GameLevelData::s_CurrentLevel = 2;
        c.build(*this);
        RopeSegment::CreateRope();
        std::vector<int> built;
        // The range reaches past both chains, so a joint wrongly made between them or beyond their
        // ends shows up as well.
        for (int k = 0; k <= 10; ++k)
            if (HasJoint(ChainJoint(k))) built.push_back(k);
        EXPECT_EQ(built, c.joints);
        // Counting by prefix catches any extra message for this level, and the next check ties the
        // single line to the right segment.
        EXPECT_EQ(LogLinesWith("level 3-2, "), 1);
        EXPECT_EQ(LogLinesWith(c.line), 1);
        Step(10);
    }
}

TEST_F(RopeTest, NodePairsAreTiedByARopeThatOnlyKeepsThemFromParting) {
    Node("RopeNode_1", 100, 300);
    Node("RopeNode_2", 200, 300, "dynamic");
    Node("RopeNode_3", 400, 300);  // no partner
    Rope::CreateRope();
    ASSERT_TRUE(HasJoint("Rope_Joint_By_Node_1"));
    // Nodes are taken in pairs, 1 with 2, and not strung together, so node 2 is not tied on to
    // node 3.
    EXPECT_FALSE(HasJoint("Rope_Joint_By_Node_2"));
    EXPECT_EQ(LogLinesWith("item \"RopeNode_3\": a rope node without a partner"), 1);
    b2Joint* joint = GameLayer::s_Joints["Rope_Joint_By_Node_1"];
    ASSERT_EQ(joint->GetType(), e_distanceJoint);
    auto* rope = static_cast<b2DistanceJoint*>(joint);
    EXPECT_LE(rope->GetMinLength(), b2_linearSlop);  // nothing, as far as Box2D allows
    EXPECT_FLOAT_EQ(rope->GetMaxLength(), 100.f / 32.f);
    // With no stiffness and a minimum below the maximum, Box2D applies no spring and only enforces
    // the limits, so the nodes may approach freely.
    EXPECT_FLOAT_EQ(rope->GetStiffness(), 0.f);
    EXPECT_FALSE(rope->GetCollideConnected());

    ASSERT_EQ(Rope::s_VRopes.size(), 1u);
    VRope* drawn = Rope::s_VRopes[0];
    EXPECT_EQ(drawn->m_pJoint, joint);
    EXPECT_EQ(drawn->m_nNumPoints, 12);  // 100 / 8
    ASSERT_EQ(drawn->m_Points.size(), 12u);
    EXPECT_EQ(drawn->m_Sticks.size(), 11u);
    EXPECT_EQ(drawn->m_Sprites.size(), 11u);
    // Spaced 100 / 11 and laid over 0.9 of the distance, which keeps the rope from sagging far.
    for (int i = 0; i < 12; ++i) {
        // The last point starts at 190 although the node is at 200: 11 gaps of 9.09 points, each
        // scaled by 0.9 to 8.18.
        EXPECT_NEAR(drawn->m_Points[i]->m_fX, 100.f + i * (100.f / 11.f) * 0.9f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(drawn->m_Points[i]->m_fY, 300.f);
        EXPECT_FLOAT_EQ(drawn->m_Points[i]->m_fGravityY, 9.8f);
    }
    EXPECT_NEAR(drawn->m_Sticks[0]->m_fHypotenuse, 0.9f * 100.f / 11.f, 1e-3f);
    // A sprite is as wide as the unscaled gap, 9.09 against a stick of 8.18, so neighbouring
    // sprites overlap by about 0.9 and leave no gap between them.
    EXPECT_NEAR(drawn->m_Sprites[0]->getContentSize().width, 100.f / 11.f, 1e-3f);

    // The free node may come closer but not go further than the rope is long.
    auto* free = dynamic_cast<GameItem*>(GameLayer::s_GameItems["RopeNode_2"]);
    // Velocity is in world units of 32 points, so this pushes the node outwards at 640 points a
    // second against a rope that is already at full length.
    free->m_pBody->SetLinearVelocity(b2Vec2(20.f, 0.f));
    Step(60);
    EXPECT_LE(free->m_pBody->GetPosition().x * 32.f, 100.f + 100.f + 1.f);
    // Its ends follow the anchors (the sticks pull them in a little after pinning); every point a number.
    EXPECT_NEAR(drawn->m_Points.back()->m_fX, free->m_pBody->GetPosition().x * 32.f, 2.f);
    EXPECT_NEAR(drawn->m_Points.back()->m_fY, free->m_pBody->GetPosition().y * 32.f, 2.f);
    for (VPoint* p : drawn->m_Points) EXPECT_TRUE(std::isfinite(p->m_fX) && std::isfinite(p->m_fY));
}

TEST_F(RopeTest, ACutRopeDisappears) {
    Node("RopeNode_1", 100, 300);
    Node("RopeNode_2", 160, 240, "dynamic");
    Rope::CreateRope();
    ASSERT_EQ(Rope::s_VRopes.size(), 1u);
    GameLayer::destroyJointByName("Rope_Joint_By_Node_1");
    // The rope is not told about the cut. The rope update inside this step has to notice that its
    // joint is gone.
    Step(1);
    EXPECT_TRUE(Rope::s_VRopes.empty());
}

TEST_F(RopeTest, PulleyRopesRebuildWhenTheirEndsMoveAPointApart) {
    struct Case {
        float to;
        int points;
        bool rebuilt;
    };
    // The ends start 100 apart with 12 points. The count is the distance over 8, rounded down: 110
    // gives 13, 103 still gives 12 and 92 gives 11.
    for (const Case& c : std::vector<Case>{{110.f, 13, true}, {103.f, 12, false}, {92.f, 11, true}}) {
        SCOPED_TRACE(c.to);
        Rope::RemoveRope();
        GameLayer::DestroyGameItems();
        GameItem* ground = Make(Box("PulleyGround_1", 0, 300, 16, 16, "static"));
        GameItem* load = Make(Box("Load_1", 0, 200, 40, 40, "kinematic"));
        Rope::CreateVRope(ground, load);
        ASSERT_EQ(Rope::s_VRopes.size(), 1u);
        VRope* rope = Rope::s_VRopes[0];
        EXPECT_TRUE(rope->m_bRebuildOnStretch);
        EXPECT_TRUE(rope->m_bKeepStraight);
        ASSERT_EQ(rope->m_nNumPoints, 12);
        const VPoint* first = rope->m_Points[0];
        // The world is not stepped in this test, so the load moves only by this call. Body
        // positions are in world units, hence the division by 32.
        load->m_pBody->SetTransform(b2Vec2(0.f, (300.f - c.to) / 32.f), 0.f);
        Rope::Update(1.f / 60.f);
        EXPECT_EQ(rope->m_nNumPoints, c.points);
        EXPECT_EQ(rope->m_Points.size(), size_t(c.points));
        EXPECT_EQ(rope->m_Sprites.size(), size_t(c.points - 1));
        // Keeping the same point object shows that nothing was rebuilt. The reverse is not
        // checked, since a new point could be given the address of a freed one.
        if (!c.rebuilt) {
            EXPECT_EQ(rope->m_Points[0], first);
        }
        // Straight, with no gravity: every point on the line between the bodies.
        for (VPoint* p : rope->m_Points) {
            EXPECT_FLOAT_EQ(p->m_fX, 0.f);
            EXPECT_FLOAT_EQ(p->m_fGravityY, 0.f);
        }
        EXPECT_NEAR(rope->m_Points.back()->m_fY, 300.f - c.to, 1e-3f);
    }
}

TEST_F(RopeTest, APulleyRopeGoesWithTheItemItHangsFrom) {
    GameItem* ground = Make(Box("PulleyGround_1", 0, 300, 16, 16, "static"));
    GameItem* load = Make(Box("Load_1", 0, 200, 40, 40, "dynamic"));
    Rope::CreateVRope(ground, load);
    ASSERT_EQ(Rope::s_VRopes.size(), 1u);
    // This rope was made from two items and no joint, so the update has to find out from the items
    // that one has gone. The entry is erased first so that the table never holds a deleted item.
    GameLayer::s_GameItems.erase("Load_1");
    delete load;
    Rope::Update(1.f / 60.f);
    EXPECT_TRUE(Rope::s_VRopes.empty());
}

TEST_F(RopeTest, DrawnRopesFreezeWhileTheWinDialogShows) {
    Node("RopeNode_1", 100, 300);
    GameItem* free = Node("RopeNode_2", 200, 300, "dynamic");
    Rope::CreateRope();
    ASSERT_EQ(Rope::s_VRopes.size(), 1u);
    VRope* rope = Rope::s_VRopes[0];
    Step(5);
    std::vector<std::pair<float, float>> before;
    for (VPoint* p : rope->m_Points) before.push_back({p->m_fX, p->m_fY});
    const engine::Vec2 sprite = rope->m_Sprites[3]->getPosition();
    GameStatus::s_IsShowingWinDlg = true;
    free->m_pBody->SetLinearVelocity(b2Vec2(-5.f, -5.f));
    // The physics world still runs here, so the free node moves away from the frozen rope.
    Step(30);
    for (size_t i = 0; i < rope->m_Points.size(); ++i) {
        EXPECT_EQ(rope->m_Points[i]->m_fX, before[i].first);
        EXPECT_EQ(rope->m_Points[i]->m_fY, before[i].second);
    }
    EXPECT_EQ(rope->m_Sprites[3]->getPosition().x, sprite.x);
    GameStatus::s_IsShowingWinDlg = false;
    Step(1);
    // The first update after the dialog closes brings the last point back to the node, which has
    // moved meanwhile.
    EXPECT_NE(rope->m_Points.back()->m_fX, before.back().first);
}

TEST_F(RopeTest, RopesTooShortOrCrampedStayNumbers) {
    // Under two points (shorter than 16 points): no sticks, no sprites, and the update leaves it be.
    for (int apart : {0, 10, 15}) {
        SCOPED_TRACE(apart);
        Rope::RemoveRope();
        GameLayer::DestroyJoints();
        GameLayer::DestroyGameItems();
        Node("RopeNode_1", 100, 300);
        Node("RopeNode_2", 100 + apart, 300, "dynamic");
        Rope::CreateRope();
        ASSERT_EQ(Rope::s_VRopes.size(), 1u);
        VRope* rope = Rope::s_VRopes[0];
        EXPECT_LT(rope->m_nNumPoints, 2);
        EXPECT_TRUE(rope->m_Points.empty());
        EXPECT_TRUE(rope->m_Sticks.empty());
        EXPECT_TRUE(rope->m_Sprites.empty());
        // The joint keeps the nodes no further apart than they began, so the distance never
        // reaches the 16 points needed for a first stick.
        Step(30);
        EXPECT_TRUE(rope->m_Points.empty());
        EXPECT_TRUE(rope->m_Sprites.empty());
    }

    // A pulley rope whose ends meet loses its points and gets them back as they part again.
    Rope::RemoveRope();
    GameLayer::DestroyGameItems();
    GameItem* ground = Make(Box("PulleyGround_1", 0, 300, 16, 16, "static"));
    GameItem* load = Make(Box("Load_1", 0, 300, 40, 40, "kinematic"));
    Rope::CreateVRope(ground, load);
    VRope* rope = Rope::s_VRopes[0];
    EXPECT_TRUE(rope->m_Points.empty());
    load->m_pBody->SetTransform(b2Vec2(0.f, 250.f / 32.f), 0.f);
    Rope::Update(1.f / 60.f);
    // The ends are now 50 apart, and 50 / 8 gives 6 points with 5 sprites between them.
    EXPECT_EQ(rope->m_Points.size(), 6u);
    EXPECT_EQ(rope->m_Sprites.size(), 5u);

    // Two points on one spot: their stick has no direction and waits.
    VPoint a, b, c;
    a.setPos(5.f, 5.f);
    b.setPos(5.f, 5.f);
    c.setPos(9.f, 8.f);
    VStick stick(&a, &c);  // rest length 5
    // Swapping the end point keeps the rest length of 5 but leaves a distance of zero. Dividing by
    // it would turn the positions into NaN, which fails the equality checks below.
    stick.m_pPointB = &b;
    stick.contract();
    EXPECT_EQ(a.m_fX, 5.f);
    EXPECT_EQ(b.m_fY, 5.f);
    // The rest length is taken when the stick is made, while c is still 5 away, so moving c
    // afterwards stretches the stick.
    VStick pulled(&a, &c);
    c.setPos(15.f, 5.f);  // 10 apart, rest 5: each end moves 2.5 in
    pulled.contract();
    EXPECT_FLOAT_EQ(a.m_fX, 7.5f);
    EXPECT_FLOAT_EQ(c.m_fX, 12.5f);
}

TEST_F(RopeTest, RopeSpritesLieOnTheLayerAndGoWithTheRopes) {
    engine::Layer* layer = engine::Layer::create();
    // The test keeps its own reference so that the layer can still be inspected after the ropes
    // are removed. The release at the end balances it.
    layer->retain();
    GameItem* ground = Make(Box("PulleyGround_1", 0, 300, 16, 16, "static"));
    GameItem* load = Make(Box("Load_1", 64, 236, 40, 40, "kinematic"));
    // The rope's sprites are expected on this item's layer, so it has to be set before
    // CreateVRope.
    ground->m_pLayer = layer;
    Rope::CreateVRope(ground, load);
    ASSERT_NE(Rope::s_ptrRopeBatchNode, nullptr);
    EXPECT_EQ(Rope::s_ptrRopeBatchNode->getParent(), layer);
    EXPECT_EQ(Rope::s_ptrLayer, layer);
    VRope* rope = Rope::s_VRopes[0];
    ASSERT_FALSE(rope->m_Sprites.empty());
    for (engine::Sprite* sprite : rope->m_Sprites) {
        EXPECT_EQ(sprite->getParent(), layer);
        EXPECT_EQ(sprite->getZOrder(), GameConstants::ROPE_ZORDER);
        // Along the stick from (0, 300) down to (64, 236): 45 degrees clockwise on screen.
        EXPECT_NEAR(std::fmod(sprite->getRotation() + 360.f, 180.f), 45.f, 1e-3f);
    }
    // The extra child is the batch node, which sits on the layer beside the sprites and not above
    // them.
    EXPECT_EQ(layer->getChildren().size(), rope->m_Sprites.size() + 1);
    Rope::RemoveRope();
    EXPECT_TRUE(layer->getChildren().empty());
    // TearDown removes the ropes again after this layer has been released, so the static pointer
    // must already be cleared.
    EXPECT_EQ(Rope::s_ptrRopeBatchNode, nullptr);
    layer->release();
}

}  // namespace
