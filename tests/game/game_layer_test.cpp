// The play layer: the play scene, building a level from its file, the frame step, the level pass
// and its stars, retry and next level, the skip, teardown, joint clean-up and damaged levels.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "BackgroundLayer.h"
#include "GameUILayer.h"
#include "Help.h"
#include "JointFactory.h"
#include "Ragdoll.h"
#include "SaveManager.h"
#include "Stone.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Runs levels in a live play scene and checks the state they leave behind. A test builds a level
// with Play(chapter, level), sets fields and static flags, lets time pass with Frames, and then
// reads the static registries of GameLayer and CannonDock, the physics world and the log. A frame
// may remove an item and a retry or next level may replace the whole set, so items are looked up
// by name again through Item. BodyCount and JointCount leave out pooled ragdoll parts, so that
// their numbers speak of the level alone. Where physics is needed without waiting for the opening
// survey, m_bWorldRunning is set by hand.
class GameLayerTest : public PlayFixture {
protected:
    // Null has two meanings here: the name is not registered, or it belongs to scenery that is no
    // GameItem. The lookup uses find because operator[] would add an empty entry to the registry
    // under test.
    static GameItem* Item(const std::string& name) {
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    }
    // The ragdoll pools live in the world for the life of the play layer; these count what a level made.
    static bool IsPooled(b2Body* body) {
        // A body that leads to no item counts as made by the level.
        GameItem* item = GameItemOfBody(body);
        return item && item->m_strItemName.find("Ragdoll") != std::string::npos;
    }
    // Gives 0 when there is no world, so it can also be called after teardown.
    static int BodyCount() {
        int n = 0;
        if (GameLayer::s_ptrWorld)
            for (b2Body* b = GameLayer::s_ptrWorld->GetBodyList(); b; b = b->GetNext())
                n += IsPooled(b) ? 0 : 1;
        return n;
    }
    // A joint is left out only when both of its ends are pooled. One that ties a ragdoll part to a
    // level item still counts.
    static int JointCount() {
        int n = 0;
        if (GameLayer::s_ptrWorld)
            for (b2Joint* j = GameLayer::s_ptrWorld->GetJointList(); j; j = j->GetNext())
                n += IsPooled(j->GetBodyA()) && IsPooled(j->GetBodyB()) ? 0 : 1;
        return n;
    }
};

TEST_F(GameLayerTest, PlaySceneHasItsThreeLayersAndAWorld) {
    GameLayer* layer = Play(3, 15);
    ASSERT_NE(layer, nullptr);
    engine::Node* scene = layer->getParent();
    auto* background =
        dynamic_cast<BackgroundLayer*>(scene->getChildByTag(GameConstants::BACKGROUND_LAYER_TAG));
    auto* hud = dynamic_cast<GameUILayer*>(scene->getChildByTag(GameConstants::GAME_UI_LAYER_TAG));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(background->getZOrder(), -2);
    EXPECT_EQ(layer->getZOrder(), -1);
    EXPECT_EQ(hud->getZOrder(), 0);
    ASSERT_NE(GameLayer::s_ptrWorld, nullptr);
    EXPECT_EQ(GameLayer::s_ptrWorld->GetGravity(), b2Vec2(0.f, -9.8f));
    EXPECT_TRUE(GameLayer::s_ptrWorld->GetAllowSleeping());
    EXPECT_TRUE(GameLayer::s_ptrWorld->GetContinuousPhysics());
}

TEST_F(GameLayerTest, LevelFileBuildsItemsJointsAndConfiguration) {
    GameLayer* layer = Play(3, 14);
    // The scale has to arrive in two places: the layer's own field and the node's transform.
    EXPECT_FLOAT_EQ(layer->m_fScale, 0.8f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.8f);
    EXPECT_EQ(layer->m_nThreeStarRagdolls, 2);
    EXPECT_EQ(layer->m_ptOverviewMin, engine::Vec2(0.f, 0.f));
    EXPECT_EQ(layer->m_ptOverviewMax, engine::Vec2(1600.f, 960.f));
    EXPECT_FLOAT_EQ(layer->m_fMinScale, 0.5f);
    // Survey keys in byte order: _1, _10, _2.
    ASSERT_EQ(layer->m_vSurveyPoints.size(), 3u);
    // Byte order puts "_10" before "_2", so index 1 holds point _10 and index 2 holds point _2.
    // The camera path follows this order, not the numeric one.
    EXPECT_EQ(layer->m_vSurveyPoints[1], engine::Vec2(1200.f, 300.f));
    EXPECT_EQ(layer->m_vSurveyPoints[2], engine::Vec2(800.f, 260.f));

    for (const char* name : {"Ground_1", "Box_1", "Box_2", "Ball_1", "Stone_3"})
        EXPECT_NE(Item(name), nullptr) << name;
    EXPECT_NE(dynamic_cast<Stone*>(Item("Stone_3")), nullptr);
    EXPECT_EQ(GameLayer::s_GameItems.count("CannonDock_1"), 0u);  // docks live in their own list
    ASSERT_EQ(CannonDock::s_CannonDocks.size(), 1u);
    EXPECT_FLOAT_EQ(CannonDock::s_CannonDocks[0]->m_fLayerX, 400.f);
    // Scenery is registered, but built on the background layer, not on the play layer.
    ASSERT_EQ(GameLayer::s_GameItems.count("Cloud_1"), 1u);
    // operator[] is harmless only because the ASSERT above proved the key exists; on a missing key
    // it would insert a null entry and the next line would crash.
    VisioElement* cloud = GameLayer::s_GameItems["Cloud_1"];
    EXPECT_TRUE(cloud->m_bIsBackgroundElement);
    EXPECT_NE(cloud->m_pSprite->getParent(), layer);
    for (const char* joint : {"Weld_1", "Pin_1", "Rod_1"})
        EXPECT_EQ(GameLayer::s_Joints.count(joint), 1u) << joint;
    // A joint may name a dock although docks are missing from s_GameItems, so the joint's ends
    // must also be searched for among the docks.
    EXPECT_EQ(GameLayer::s_Joints["Rod_1"]->GetBodyB(), CannonDock::s_CannonDocks[0]->m_pBody);
    // Cloud_1 is registered too but adds nothing to the sum: 5 + 1 + 1 = 7.
    EXPECT_EQ(BodyCount(), 7);  // five registered items, the dock and its cannon
}

TEST_F(GameLayerTest, NewLevelIsSurveyedRetryStartsAtOnce) {
    GameLayer* layer = Play(3, 14);
    EXPECT_FALSE(layer->m_bWorldRunning);
    // Held by value, since it is compared again after the retry, when the box is looked up anew.
    const b2Vec2 start = Item("Box_1")->m_pBody->GetPosition();
    Frames(10);
    EXPECT_EQ(Item("Box_1")->m_pBody->GetPosition(), start);  // nothing falls during the survey
    // Three points, there and back at 1.5 s per window width, plus the pauses: well under 8 s.
    Frames(8 * 60);
    EXPECT_TRUE(layer->m_bWorldRunning);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0.f, 0.f));  // back at the first point

    // Any count other than 0 would do; it lets the check below see that the retry clears it.
    GameStatus::s_CurrentLevelRagdollNum = 4;
    layer->RetryThisLevel();
    EXPECT_TRUE(layer->m_bWorldRunning);
    EXPECT_FALSE(layer->m_bIsNewLevel);
    EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, 0);
    EXPECT_EQ(Item("Box_1")->m_pBody->GetPosition(), start);
    // With no survey after a retry, five frames are enough for gravity to lower the box
    // measurably.
    Frames(5);
    EXPECT_LT(Item("Box_1")->m_pBody->GetPosition().y, start.y);
}

// Chapters hold fifteen levels: from 3-15 the step goes to chapter 4 and the level number starts
// again at 1.
TEST_F(GameLayerTest, NextLevelAfterFifteenIsTheNextWorldsFirst) {
    GameLayer* layer = Play(3, 15);
    layer->StartNextLevel();
    EXPECT_EQ(GameLevelData::s_CurrentChapter, 4);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
    EXPECT_TRUE(layer->m_bIsNewLevel);
    EXPECT_EQ(layer->m_nThreeStarRagdolls, 3);
    EXPECT_NE(Item("Crate_1"), nullptr);
    EXPECT_EQ(Item("Box_1"), nullptr);
    // The crate's body is the only one left, which shows that the bodies of the old level, its
    // dock and its cannon did not survive the change.
    EXPECT_EQ(BodyCount(), 1);
}

// The shots go into s_CurrentLevelRagdollNum, and the stars are what calcLevelStars must derive
// from them.
struct StarsCase {
    int shots;
    int stars;
};

// How ctest and failure messages name a case.
inline void PrintTo(const StarsCase& c, std::ostream* os) {
    *os << c.shots << " shots";
}

// GameLayerTest is already a gtest fixture, so only the parameter interface is mixed in.
// TestWithParam would bring in a second Test base.
class StarsTest : public GameLayerTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(StarsTest, StarsFollowTheShotsFired) {
    GameLayer* layer = Play(3, 15);
    // Overrides the value read from the level file, so the table holds whatever level 3-15 asks
    // for. With 2 set, 6 shots are the last to earn two stars (2 + 4) and 7 the first to earn one.
    layer->m_nThreeStarRagdolls = 2;
    GameStatus::s_CurrentLevelRagdollNum = GetParam().shots;
    layer->calcLevelStars();
    EXPECT_EQ(GameStatus::s_CurrentLevelGetStars, GetParam().stars);
}

// T = 2: T and fewer give 3, up to T + 4 give 2, T + 5 and more give 1.
INSTANTIATE_TEST_SUITE_P(ThreeStarCountTwo, StarsTest,
                         ::testing::Values(StarsCase{0, 3}, StarsCase{2, 3}, StarsCase{3, 2}, StarsCase{6, 2},
                                           StarsCase{7, 1}, StarsCase{20, 1}));

TEST_F(GameLayerTest, TouchingTheApplePassesTheLevelOnce) {
    GameLayer* layer = Play(3, 14);
    // Ends the survey by hand, so that the touch is handled in the very next frame.
    layer->m_bWorldRunning = true;
    // Level 3-14 has a three-star count of 2, so 3 shots lie above 2 but within 2 + 4 and must
    // give the 2 stars checked below.
    GameStatus::s_CurrentLevelRagdollNum = 3;
    // Two classes have a flag of this name. The one in GameLayer is the signal that the frame step
    // consumes and clears; the one in Help is a result of the pass, so it starts out false here.
    Help::s_bHasRagdollTouchedApple = false;
    engine::Node* hud = layer->getParent()->getChildByTag(GameConstants::GAME_UI_LAYER_TAG);
    // An empty node under the war frame's tag is enough, because the pass finds the frame by its
    // tag. Together with the two flags below it imitates dialogs left open at the moment of the
    // touch.
    hud->addChild(engine::Node::create(), 1000, GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);
    GameStatus::s_bIsShowWarFrameb = true;
    GameStatus::s_IsShowingShopDlg = true;
    GameLayer::s_bHasRagdollTouchedApple = true;
    Frames(1);
    EXPECT_EQ(hud->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG), nullptr);
    EXPECT_FALSE(GameStatus::s_bIsShowWarFrameb);
    EXPECT_FALSE(GameStatus::s_IsShowingShopDlg);
    EXPECT_FALSE(GameLayer::s_bHasRagdollTouchedApple);
    EXPECT_TRUE(Help::s_bHasRagdollTouchedApple);
    EXPECT_EQ(GameStatus::s_CurrentLevelGetStars, 2);
    EXPECT_TRUE(GameStatus::s_IsShowingWinDlg);
    EXPECT_TRUE(GameLayer::s_Joints.empty());
    for (auto& entry : GameLayer::s_GameItems) {
        // The cast skips registered scenery such as Cloud_1, which has no dismissed state to
        // check.
        if (auto* item = dynamic_cast<GameItem*>(entry.second)) {
            EXPECT_TRUE(item->m_bIsDismissed) << entry.first;
        }
    }
    EXPECT_EQ(Item("Ground_1")->m_pBody->GetType(), b2_dynamicBody);  // everything flies off
    EXPECT_EQ(LogLinesWith("win dialog"), 1);
    // Half a second more must not open a second dialog, since the signal was cleared by the first
    // pass.
    Frames(30);
    EXPECT_EQ(LogLinesWith("win dialog"), 1);
}

// The world is still waiting for the survey here, so this also shows that removal does not depend
// on m_bWorldRunning.
TEST_F(GameLayerTest, ItemMarkedForDestructionGoesWithItsJointsAfterItsUpdate) {
    Play(3, 14);
    GameItem* box = Item("Box_2");
    ASSERT_EQ(GameLayer::s_Joints.count("Weld_1"), 1u);
    const int bodies = BodyCount();
    box->m_bShouldBeDestroyed = true;
    Frames(1);
    EXPECT_EQ(Item("Box_2"), nullptr);
    EXPECT_EQ(GameLayer::s_Joints.count("Weld_1"), 0u);
    EXPECT_EQ(GameLayer::s_Joints.count("Pin_1"), 1u);
    EXPECT_EQ(BodyCount(), bodies - 1);
    // Weld_1 is gone, which leaves Pin_1, Rod_1 and the joint between cannon and dock.
    EXPECT_EQ(JointCount(), 3);  // the two other joints and the cannon on its dock
}

TEST_F(GameLayerTest, ItemThatFallsOutIsRemovedUnlessItIsARope) {
    GameLayer* layer = Play(3, 15);
    layer->m_bWorldRunning = true;
    GameItem* box = Item("Box_1");
    // SetTransform takes Box2D world units, whereas the Box helper used for the rope below takes
    // layer units.
    box->m_pBody->SetTransform(b2Vec2(10.f, -51.f), 0.f);
    Frames(1);
    EXPECT_EQ(Item("Box_1"), nullptr);

    // The rope starts far below the level and gets an extra frame, so a removal that came one
    // frame late would show as well.
    GameItem* rope = Make(Box("Rope_1", 0, -1700));
    Frames(2);
    EXPECT_EQ(Item("Rope_1"), rope);
}

TEST_F(GameLayerTest, FrameTimeIsCappedAndPauseFreezesTheWorld) {
    GameLayer* layer = Play(3, 15);
    layer->m_bWorldRunning = true;
    GameItem* box = Item("Box_1");
    // Gravity adds 9.8 * 0.04 = 0.392 to the falling speed. Without the cap, a full second would
    // give 9.8.
    layer->Update(1.0f);  // a stalled frame steps only 0.04 s
    EXPECT_NEAR(box->m_pBody->GetLinearVelocity().y, -9.8f * 0.04f, 1e-4f);

    // The flag is static, so it is put back at the end. Only EXPECT checks lie in between, and
    // they do not leave the test early as an ASSERT would.
    GameStatus::s_ShouldUpdate = false;
    const b2Vec2 at = box->m_pBody->GetPosition();
    const float bombTimer = GameLayer::s_fNotBombExplodeTime;
    Frames(10);
    EXPECT_EQ(box->m_pBody->GetPosition(), at);
    EXPECT_GT(GameLayer::s_fNotBombExplodeTime, bombTimer);  // timers run on while paused
    GameStatus::s_ShouldUpdate = true;
}

TEST_F(GameLayerTest, SkipShowsTheVeilScattersTheLevelThenStartsTheNext) {
    GameLayer* layer = Play(3, 15);
    layer->m_bWorldRunning = true;
    // What the skip dialog does before the veil: the level counts as passed; world 4 is open here.
    GameStatus::s_ThisLevelIsPassed = true;
    GameStatus::s_IsLoadingFinished = true;  // saved progress is written only after the start-up load
    SaveManager::setBigLevelPassedUnlocked(4, true);
    // Drops the requests made while the level was loading, so the count of 1 below belongs to the
    // skip alone.
    engine::Audio::silent()->clearRequests();
    layer->ShowSkipEffect();
    ASSERT_NE(layer->m_pSkipVeil, nullptr);
    EXPECT_EQ(layer->m_pSkipVeil->getParent(), layer->getParent());
    EXPECT_EQ(layer->m_pSkipVeil->getZOrder(), 100);
    // 76 of 255 is about 30 percent, so the level stays visible through the veil.
    EXPECT_EQ(layer->m_pSkipVeil->getOpacity(), 76);
    EXPECT_TRUE(Item("Box_1")->m_bIsDismissed);
    Frames(1);
    const auto requests = SoundRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "playEffect Sounds/sound_skip_effect.ogg"), 1);
    // The effect lasts about two seconds; the five extra frames allow for rounding at its end. The
    // veil pointer must be null by then, because the next level starts in the same layer.
    Frames(2 * 60 + 5);
    EXPECT_FALSE(GameLayer::s_bIsShowingSkipEffect);
    EXPECT_EQ(layer->m_pSkipVeil, nullptr);
    EXPECT_EQ(GameLevelData::s_CurrentChapter, 4);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 1);
    EXPECT_NE(Item("Crate_1"), nullptr);
}

TEST_F(GameLayerTest, LeavingTheSceneTearsTheLevelDown) {
    Play(3, 14);
    // Without this check the empty registries below would prove nothing, as they might never have
    // been filled.
    ASSERT_FALSE(GameLayer::s_GameItems.empty());
    director()->reset();
    EXPECT_TRUE(GameLayer::s_GameItems.empty());
    EXPECT_TRUE(GameLayer::s_Joints.empty());
    EXPECT_TRUE(CannonDock::s_CannonDocks.empty());
    EXPECT_EQ(GameLayer::s_ptrWorld, nullptr);
    EXPECT_EQ(engine::Audio::silent()->isMusicPaused(), true);
}

TEST_F(GameLayerTest, WebReleasesWhatItHeldAndMeltedIceShowsItsContent) {
    Play(3, 15);
    GameItem* web = Make(Box("Web_1", 100, 300, 80, 80, "static"));
    GameItem* wood = Make(Box("Wood_1", 100, 300));
    // The joint's name carries both item names. When the web's joints are destroyed, the name
    // tells which item to release, so its format matters as much as the joint itself.
    JointFactory::CreateItemWeld(web->m_pBody, wood->m_pBody, wood->m_pBody->GetWorldCenter(),
                                 "Web_1_Wood_1_Stick_Joint");
    wood->m_bIsStuckInWeb = true;
    GameLayer::destroyJointsByBody(web->m_pBody);
    EXPECT_FALSE(wood->m_bIsStuckInWeb);
    EXPECT_EQ(GameLayer::s_Joints.count("Web_1_Wood_1_Stick_Joint"), 0u);

    // A ragdoll is found by the slot digit after "Ragdoll_": a fire ragdoll is freed, others are parked.
    GameItem* chest = Make(Box("Chest_1", 100, 300));
    // These live on the stack while the manager holds their addresses, so s_ActiveRagdolls has to
    // be cleared before the test ends.
    Ragdoll fire, normal;
    fire.m_nRagdollKind = RAGDOLL_KIND_FIRE;
    fire.m_bIsStuckInWeb = normal.m_bIsStuckInWeb = true;
    // The position in this list is the slot: fire sits in slot 2 and normal in slot 3, matching
    // the digits in the joint names below. Slot 7 does not exist in a list of five, so that joint
    // must go without any ragdoll being looked up.
    RagdollManager::s_ActiveRagdolls = {nullptr, nullptr, &fire, &normal, nullptr};
    // The chest's body stands at the other end of all three joints, which shows that the ragdoll
    // is found through the name and not through the body.
    JointFactory::CreateItemWeld(web->m_pBody, chest->m_pBody, b2Vec2(3.f, 9.f),
                                 "Web_1_FireRagdoll_2_Stick_Joint");
    JointFactory::CreateItemWeld(web->m_pBody, chest->m_pBody, b2Vec2(3.f, 9.f),
                                 "Web_1_NormalRagdoll_3_Stick_Joint");
    JointFactory::CreateItemWeld(web->m_pBody, chest->m_pBody, b2Vec2(3.f, 9.f),
                                 "Web_1_IceRagdoll_7_Stick_Joint");
    GameLayer::destroyJointsByBody(web->m_pBody);
    EXPECT_FALSE(fire.m_bIsStuckInWeb);
    EXPECT_TRUE(normal.m_bIsStuckInWeb);  // parked by its Reset instead
    EXPECT_TRUE(GameLayer::s_Joints.empty());
    RagdollManager::s_ActiveRagdolls.clear();

    GameItem* crate = Make(Box("Crate_9", 300, 300));
    // ContainedItemName links the ice to the crate. After one frame the crate is drawn half
    // transparent and held by a joint named after both; destroying the ice must undo both effects.
    GameItem* ice = Make(
        Box("Ice_1", 300, 300, 60, 60, "static", {{"IsEmpty", "FALSE"}, {"ContainedItemName", "Crate_9"}}));
    Frames(1);
    EXPECT_EQ(crate->m_pSprite->getOpacity(), 125);
    ASSERT_EQ(GameLayer::s_Joints.count("Ice_1_Crate_9_InitialJoint"), 1u);
    ice->m_bShouldBeDestroyed = true;
    Frames(1);
    EXPECT_EQ(crate->m_pSprite->getOpacity(), 255);
    EXPECT_EQ(GameLayer::s_Joints.count("Ice_1_Crate_9_InitialJoint"), 0u);
}

TEST_F(GameLayerTest, RegistryForgetsJointsThatWentWithABody) {
    Play(3, 15);
    GameItem* a = Make(Box("Part_1", 100, 300));
    GameItem* b = Make(Box("Part_2", 140, 300));
    GameItem* child = new GameItem();
    PropMap childProps = Box("Child_1", 120, 300);
    child->Init(childProps, nullptr);
    a->AttachChildGameItem(child);
    // The weld hangs on the child's body, so a search through the joints of Part_1 does not find
    // it.
    JointFactory::CreateItemWeld(child->m_pBody, b->m_pBody, b2Vec2(4.f, 9.f), "Child_1_Part_2_Weld");
    // The child's weld is not on the parent's body: Box2D destroys it with the child's body.
    a->m_bShouldBeDestroyed = true;
    Frames(1);
    // An entry left behind would point to a joint that Box2D has already freed, and the
    // DestroyJoints call below would use it.
    EXPECT_EQ(GameLayer::s_Joints.count("Child_1_Part_2_Weld"), 0u);
    GameLayer::DestroyJoints();  // nothing is destroyed twice
}

TEST_F(GameLayerTest, DamagedLevelStillRunsAndSaysWhatIsWrong) {
    GameLayer* layer = Play(5, 1);
    layer->m_bWorldRunning = true;
    // Two seconds of physics give bad shapes, sizes and angles time to spoil a position, which the
    // loop at the end would then find.
    Frames(120);
    // Each registered item has its one body; the duplicate was not kept in the world.
    EXPECT_EQ(BodyCount(), static_cast<int>(GameLayer::s_GameItems.size()));
    EXPECT_EQ(LogLinesWith("Box_1 is already there !"), 1);
    EXPECT_EQ(LogLinesWith("Rod_1 is already there !"), 1);
    // rfind with position 0 can match only at the very start, so this counts the boxes that begin
    // with the prefix.
    EXPECT_EQ(std::count_if(m_boxes.begin(), m_boxes.end(),
                            [](const std::string& b) { return b.rfind("Assert error|", 0) == 0; }),
              2);
    EXPECT_NE(m_boxes[0].find(" function:"), std::string::npos);
    EXPECT_NE(m_boxes[0].find(" line:"), std::string::npos);
    EXPECT_EQ(LogLinesWith("level 5-1, item \"LevelConfig\""), 1);
    for (const char* name : {"Flat_1", "Pair_1", "Words_1", "Loop_1"})
        EXPECT_EQ(LogLinesWith(std::string("level 5-1, item \"") + name + "\": outline rejected"), 1) << name;
    // A dented outline keeps the hull of its points.
    EXPECT_EQ(LogLinesWith("level 5-1, item \"Dent_1\": outline replaced by its convex hull of 4 corners"),
              1);
    // 1e30 fits in a float, so parsing alone does not reject it; the value must also be checked
    // against a sensible range.
    EXPECT_EQ(LogLinesWith("item \"Huge_1\": \"WidthScaleRatio\" = \"1e30\" is not a usable number"), 1);
    // At least one message is asked for here, as the same fault may be reported more than once.
    EXPECT_GE(LogLinesWith("item \"Tilted_1\": \"angle\""), 1);
    EXPECT_GE(LogLinesWith("item \"Empty_1\": size 0 x 0 is empty"), 1);
    EXPECT_EQ(LogLinesWith("item \"Pin_1\": \"B\" names \"Ghost_9\""), 1);
    EXPECT_EQ(LogLinesWith("item \"Self_1\": joins an item with itself"), 1);
    // A joint whose end is missing, or whose two ends are the same item, must be left out of the
    // registry as well as logged.
    EXPECT_EQ(GameLayer::s_Joints.count("Pin_1"), 0u);
    EXPECT_EQ(GameLayer::s_Joints.count("Self_1"), 0u);
    EXPECT_EQ(GameLayer::s_Joints.count("Pulley_1"), 1u);  // made with ratio 1
    for (auto& entry : GameLayer::s_GameItems) {
        GameItem* item = dynamic_cast<GameItem*>(entry.second);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->m_pBody->GetPosition().IsValid()) << entry.first;
    }
}

TEST_F(GameLayerTest, BodyThatLeftTheNumbersIsPutBack) {
    GameLayer* layer = Play(3, 15);
    layer->m_bWorldRunning = true;
    GameItem* box = Item("Box_1");
    const float nan = std::nanf("");
    // A NaN velocity would carry over into the position at the next step, and from there through
    // contacts into other bodies.
    box->m_pBody->SetLinearVelocity(b2Vec2(nan, 0.f));
    Frames(1);
    EXPECT_EQ(box->m_pBody->GetPosition(), b2Vec2(12.5f, 9.375f));
    EXPECT_TRUE(box->m_pBody->GetLinearVelocity().IsValid());
    Frames(1);
    // The second time the body is repaired again, but the log count stays at 1, so a body that
    // keeps failing does not flood the log.
    box->m_pBody->SetLinearVelocity(b2Vec2(nan, 0.f));
    Frames(1);
    EXPECT_EQ(LogLinesWith("level 3-15, item \"Box_1\": its body left the numbers"), 1);
}

TEST_F(GameLayerTest, DebugOverlayShowsTheThreeStarCount) {
    // Set before Play, so that the flag is already on while the layer is being built.
    GameStatus::s_IsDebug = true;
    GameLayer* layer = Play(3, 14);
    Frames(2);
    ASSERT_NE(layer->m_pThreeStarLabel, nullptr);
    // The number is the level's three-star count, which is 2 for level 3-14, and not the shots
    // fired so far.
    EXPECT_EQ(layer->m_pThreeStarLabel->getString(), ":2");
    EXPECT_EQ(layer->m_pThreeStarLabel->getParent(),
              layer->getParent()->getChildByTag(GameConstants::GAME_UI_LAYER_TAG));
    ASSERT_NE(layer->m_pFpsLabel, nullptr);
    GameStatus::s_IsDebug = false;
}

TEST_F(GameLayerTest, PhysicsDebugDrawingDrawsTheShapes) {
    GameStatus::s_IsPhysicsDebugEnabled = true;
    Play(3, 14);
    Frames(1);
    // Every fixture is filled and outlined; the sprites are hidden.
    EXPECT_GE(director()->getRenderer()->getFrameStats().drawCalls, 2u * 6u);
    EXPECT_FALSE(Item("Box_1")->m_pSprite->isVisible());
}

}  // namespace
