// Spring docks: the coil and the board they make, the slide between dock and board, the board's
// density rules, the throw of a plain and of an accumulating board, and the spring's sound.

#include <algorithm>
#include <cmath>

#include "Spring.h"
#include "SpringBoard.h"
#include "SpringDock.h"
#include "core_act_support.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

const float PTM = 32.f;

PropMap SpringAt(const std::string& name, int x, int y, const PropMap& extra = {}) {
    PropMap props = {{"ItemName", name},
                     {"ItemType", "SpringDock"},
                     {"x", std::to_string(x)},
                     {"y", std::to_string(y)},
                     {"width", "80"},
                     {"height", "30"},
                     {"ItemBodyType", "static"},
                     {"ItemResource", "GameItems/Common/SpringDock.png"},
                     {"ThickerBoard", "FALSE"}};
    for (const auto& p : extra) props[p.first] = p.second;
    return props;
}

class SpringTest : public CoreActFixture {
protected:
    SpringDock* Spring1() {
        auto it = GameLayer::s_GameItems.find("SpringDock_1");
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<SpringDock*>(it->second);
    }

    SpringBoard* Board1() { return Spring1() ? Spring1()->m_pBoard : nullptr; }
    static GameItem* Item(const std::string& name) {
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    }
    static int SpringSounds() {
        int n = 0;
        for (const std::string& line : engine::Audio::silent()->requests())
            if (line.rfind("playEffect Sounds/sound_spring", 0) == 0) ++n;
        return n;
    }
    // Pushes the board `fraction` of its rest distance down the slide, moving at `speed` m/s.
    static void Push(SpringBoard* board, float fraction, float speed) {
        const b2Vec2 u = board->m_pDock->UpDirection();
        const b2Vec2 rest(board->m_fInitX, board->m_fInitY);
        board->m_pBody->SetTransform(rest - (fraction * board->m_fRestDistance) * u, 0.f);
        board->m_pBody->SetLinearVelocity(-speed * u);
        board->Update(0.f);  // the picture follows the body
    }
};

TEST_F(SpringTest, TheDockBuildsCoilAndBoardOnASlide) {
    ASSERT_NE(PlayBasicLevel({SpringAt("SpringDock_1", 500, -47, {{"Coef", "60"}})}), nullptr);
    SpringDock* dock = Spring1();
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(dock->m_pSpring, nullptr);
    ASSERT_NE(dock->m_pBoard, nullptr);
    EXPECT_EQ(dock->m_pSpring->m_strItemName, "Spring_1");
    EXPECT_EQ(dock->m_pBoard->m_strItemName, "SpringBoard_1");
    EXPECT_EQ(dock->m_pBoard->m_pSpring, dock->m_pSpring);
    EXPECT_EQ(dock->m_pSpring->m_pBoard, dock->m_pBoard);
    EXPECT_EQ(GameLayer::s_Joints.count("SpringJoint_1"), 1u);
    EXPECT_FLOAT_EQ(dock->m_pBoard->m_fCoef, 60.f);
    EXPECT_GT(dock->m_pBoard->m_fRestDistance, 0.f);
    EXPECT_TRUE(dock->m_pBoard->m_pBody->IsFixedRotation());
    EXPECT_FLOAT_EQ(dock->m_pBoard->m_pBody->GetGravityScale(), 0.f);
}

TEST_F(SpringTest, TheBoardsDensityComesFromTheDock) {
    struct Case {
        PropMap dock;
        float density;
    } cases[] = {{{}, 5.f}, {{{"ItemElasticity", "1.0"}}, 10.f}, {{{"ItemElasticity", "1.0"}, {"ItemDensity", "2"}}, 2.f},
                 {{{"ItemDensity", "3"}}, 3.f}};
    for (const Case& c : cases) {
        ASSERT_NE(PlayBasicLevel({SpringAt("SpringDock_1", 500, -47, c.dock)}), nullptr);
        ASSERT_NE(Board1(), nullptr);
        EXPECT_FLOAT_EQ(Board1()->m_pBody->GetFixtureList()->GetDensity(), c.density) << c.density;
    }
}

// A crate dropped on the board: thrown back up with "Coef", left lying without it.
TEST_F(SpringTest, ACrateOnTheBoardIsThrownOnlyWithACoef) {
    struct Case {
        const char* coef;
        bool thrown;
    } cases[] = {{"60", true}, {"", false}};
    for (const Case& c : cases) {
        PropMap extra;
        if (*c.coef) extra["Coef"] = c.coef;
        ASSERT_NE(PlayBasicLevel({SpringAt("SpringDock_1", 500, -47, extra),
                                  Box("Crate_1", 500, 250, 40, 40, "dynamic", {{"ItemDensity", "4"}})}),
                  nullptr);
        GameItem* crate = Item("Crate_1");
        ASSERT_NE(crate, nullptr);
        float bestUp = 0.f;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            if (i > 20) bestUp = std::max(bestUp, crate->m_pBody->GetLinearVelocity().y);
        }
        if (c.thrown)
            EXPECT_GT(bestUp, 4.f) << "Coef " << c.coef;
        else
            EXPECT_LT(bestUp, 0.5f) << "no Coef";
        EXPECT_FLOAT_EQ(Board1()->m_fCoef, *c.coef ? 60.f : 0.f);
    }
}

// The throw is Coef x compression along the dock's up direction, for a turned dock too.
TEST_F(SpringTest, ThePlainBoardsSpeedFollowsTheCompression) {
    for (const char* angle : {"0", "30"}) {
        ASSERT_NE(PlayBasicLevel({SpringAt("SpringDock_1", 500, 100, {{"Coef", "20"}, {"angle", angle}})}), nullptr);
        SpringBoard* board = Board1();
        ASSERT_NE(board, nullptr);
        Push(board, 0.25f, 0.f);
        board->Update(0.f);
        const b2Vec2 v = board->m_pBody->GetLinearVelocity();
        const b2Vec2 u = board->m_pDock->UpDirection();
        const float expected = 20.f * (board->m_fRestDistance - board->CurrentDistance());
        EXPECT_NEAR(v.x, expected * u.x, 1e-3f) << angle;
        EXPECT_NEAR(v.y, expected * u.y, 1e-3f) << angle;
        EXPECT_GT(expected, 0.f);
    }
    EXPECT_EQ(SpringSounds(), 0);  // a plain spring is silent
}

// "AccumulateDistance" 0.5: a board still moving throws only once pushed past half its rest
// distance; a board at rest pushed in throws at once. The sound plays once per compression.
TEST_F(SpringTest, AnAccumulatingBoardWaitsForHalfItsRestDistanceOrForRest) {
    struct Case {
        float pushed;
        float speed;
        bool throws;
    } cases[] = {{0.3f, 1.f, false}, {0.6f, 1.f, true}, {0.3f, 0.f, true}};
    for (const Case& c : cases) {
        ASSERT_NE(PlayBasicLevel({SpringAt("SpringDock_1", 500, 100,
                                            {{"Coef", "20"}, {"AccumulatesPower", "TRUE"}, {"AccumulateDistance", "0.5"}})}),
                  nullptr);
        SpringBoard* board = Board1();
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(board->m_bAccumulatesPower);
        ASSERT_FLOAT_EQ(board->m_fAccumulateDistance, 0.5f);
        engine::Audio::silent()->clearRequests();
        Push(board, c.pushed, c.speed);
        board->Update(0.f);
        const float vy = board->m_pBody->GetLinearVelocity().y;
        if (c.throws) {
            EXPECT_GT(vy, 0.f) << c.pushed << " at " << c.speed;
            EXPECT_EQ(SpringSounds(), 1);
            board->Update(0.f);
            EXPECT_EQ(SpringSounds(), 1);  // not again while still pushed in
        } else {
            EXPECT_LT(vy, 0.f) << c.pushed << " at " << c.speed;
            EXPECT_EQ(SpringSounds(), 0);
        }
    }
}

// Past its rest position the board goes back there and the coil stretches with it.
TEST_F(SpringTest, TheBoardNeverRisesAboveItsRestAndTheCoilReachesIt) {
    ASSERT_NE(PlayBasicLevel({SpringAt("SpringDock_1", 500, 100, {{"Coef", "20"}})}), nullptr);
    SpringBoard* board = Board1();
    ASSERT_NE(board, nullptr);
    Push(board, -0.5f, 0.f);
    board->Update(0.f);
    EXPECT_NEAR(board->m_pBody->GetPosition().x, board->m_fInitX, 1e-4f);
    EXPECT_NEAR(board->m_pBody->GetPosition().y, board->m_fInitY, 1e-4f);
    Push(board, 0.4f, 0.f);
    board->m_pBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
    const float ratio = board->CurrentDistance() / board->m_fRestDistance;
    board->Update(0.f);
    EXPECT_NEAR(board->m_pSpring->m_pSprite->getScaleY(), ratio, 1e-3f);
}

}  // namespace
