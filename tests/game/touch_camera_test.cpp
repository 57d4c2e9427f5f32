// Touch input and the camera: a tap fires, a drag pans from 20 points of travel on, two fingers
// pinch-zoom within the overview's limits and never fire, the camera stays over the overview area,
// the survey and the flight to a newly activated cannon, and the aim marker.

#include <cmath>

#include "core_act_support.h"
#include "engine/Sprite.h"

using namespace core_test;

namespace {

class TouchCameraTest : public CoreActFixture {
protected:
    // Three screens wide at the default zoom, so the camera has room to pan.
    GameLayer* PlayWideLevel() {
        return PlayLevel(
            {Config(), Overview(800, 240, 2400, 716), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0),
             Dock("CannonDock_2", "CannonDock", 1700, 0, {{"LayerX", "1900"}}), AppleAt(900, -20)});
    }
    void Down(GameLayer* layer, int id, engine::Vec2 at) {
        Send(layer, &GameLayer::onTouchesBegan, id, at, at);
    }
    void Move(GameLayer* layer, int id, engine::Vec2 from, engine::Vec2 to) {
        Send(layer, &GameLayer::onTouchesMoved, id, to, from);
    }
    void Up(GameLayer* layer, int id, engine::Vec2 at) {
        Send(layer, &GameLayer::onTouchesEnded, id, at, at);
    }
    static void Send(GameLayer* layer, void (GameLayer::*hook)(const std::vector<engine::Touch*>&), int id,
                     engine::Vec2 at, engine::Vec2 before) {
        engine::Touch touch = MakeTouch(id, at, before);
        std::vector<engine::Touch*> touches{&touch};
        (layer->*hook)(touches);
    }
};

TEST_F(TouchCameraTest, NineteenPointsIsATapTwentyIsAPan) {
    for (float travel : {19.f, 20.f}) {
        GameLayer* layer = PlayWideLevel();
        ASSERT_NE(layer, nullptr);
        Cannon* cannon = Cannon::GetActiveCannon();
        const engine::Vec2 start(400, 300), end(400 - travel, 300);
        Down(layer, 1, start);
        Move(layer, 1, start, end);
        Up(layer, 1, end);
        const bool tap = travel < 20.f;
        EXPECT_EQ(cannon->m_bRotatingToTarget, tap) << travel;
        // A pan moves the camera by that whole event's movement.
        EXPECT_FLOAT_EQ(layer->getPositionX(), tap ? 0.f : -travel) << travel;
        EXPECT_FLOAT_EQ(CannonDock::m_fTouchMoveDistanceX, tap ? 0.f : -travel) << travel;
        director()->reset();
    }
}

TEST_F(TouchCameraTest, ADragPansOnlyFromTheEventThatReachesTwentyPoints) {
    GameLayer* layer = PlayWideLevel();
    ASSERT_NE(layer, nullptr);
    engine::Vec2 at(500, 300);
    Down(layer, 1, at);
    const float steps[] = {10.f, 9.f, 5.f, 7.f};
    float expected[] = {0.f, 0.f, -5.f, -12.f};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 next(at.x - steps[i], at.y);
        Move(layer, 1, at, next);
        at = next;
        EXPECT_FLOAT_EQ(layer->getPositionX(), expected[i]) << i;
    }
    Up(layer, 1, at);
    EXPECT_FALSE(Cannon::GetActiveCannon()->m_bRotatingToTarget);
    EXPECT_FLOAT_EQ(layer->m_fTouchMoveDistance, 0.f);
}

TEST_F(TouchCameraTest, PanningStopsAtTheOverviewsEdge) {
    GameLayer* layer = PlayWideLevel();
    ASSERT_NE(layer, nullptr);
    const float s = layer->m_fScale;
    Down(layer, 1, engine::Vec2(400, 300));
    Move(layer, 1, engine::Vec2(400, 300), engine::Vec2(-3000, 300));
    // The right edge of the overview (x 2000) reaches the window's right edge and no further.
    EXPECT_NEAR(layer->getPositionX(), 800.f - (2000.f * s + (1.f - s) * 400.f), 1e-3f);
    Move(layer, 1, engine::Vec2(-3000, 300), engine::Vec2(3000, 300));
    EXPECT_NEAR(layer->getPositionX(), -(-400.f * s + (1.f - s) * 400.f), 1e-3f);
    // Vertically the overview is one window high (716 x 0.67 = 479.7 points): no room to speak of.
    EXPECT_NEAR(layer->getPositionY(), 0.f, 0.5f);
    Up(layer, 1, engine::Vec2(3000, 300));
}

TEST_F(TouchCameraTest, TwoFingersZoomWithinTheLimitsAndNeverFire) {
    GameLayer* layer = PlayWideLevel();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->m_fMinScale, std::max(800.f / 2400.f, 480.f / 716.f));
    Down(layer, 1, engine::Vec2(300, 240));
    Down(layer, 2, engine::Vec2(500, 240));
    // Fingers apart: zoom in, at most to 1.
    Move(layer, 1, engine::Vec2(300, 240), engine::Vec2(100, 240));
    EXPECT_FLOAT_EQ(layer->m_fScale, 1.f);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.f);
    // Together: zoom out, not below the overview's own fit.
    Move(layer, 2, engine::Vec2(500, 240), engine::Vec2(110, 240));
    EXPECT_FLOAT_EQ(layer->m_fScale, layer->m_fMinScale);
    Up(layer, 1, engine::Vec2(100, 240));
    Up(layer, 2, engine::Vec2(110, 240));
    EXPECT_FALSE(Cannon::GetActiveCannon()->m_bRotatingToTarget);
}

TEST_F(TouchCameraTest, ATapAimsAtTheWorldPointUnderTheFinger) {
    GameLayer* layer = PlayWideLevel();
    ASSERT_NE(layer, nullptr);
    Down(layer, 1, engine::Vec2(400, 300));
    Move(layer, 1, engine::Vec2(400, 300), engine::Vec2(350, 300));  // pan the camera 50 points left
    Up(layer, 1, engine::Vec2(350, 300));
    const engine::Vec2 window(600, 400);
    Down(layer, 1, window);
    Up(layer, 1, window);
    const float s = layer->m_fScale;
    const engine::Vec2 p = layer->getPosition();
    EXPECT_NEAR(GameLayer::s_TouchLocation.x, 400.f + (window.x - p.x - 400.f) / s, 1e-3f);
    EXPECT_NEAR(GameLayer::s_TouchLocation.y, 240.f + (window.y - p.y - 240.f) / s, 1e-3f);
    EXPECT_EQ(layer->m_pAim->getPosition(), GameLayer::s_TouchLocation);
    EXPECT_TRUE(Cannon::GetActiveCannon()->m_bRotatingToTarget);
}

TEST_F(TouchCameraTest, TheFlightToANewCannonUndoesThePanAndStopsAtTheEdge) {
    GameLayer* layer = PlayWideLevel();
    ASSERT_NE(layer, nullptr);
    Down(layer, 1, engine::Vec2(400, 300));
    Move(layer, 1, engine::Vec2(400, 300), engine::Vec2(370, 300));
    Up(layer, 1, engine::Vec2(370, 300));
    ASSERT_FLOAT_EQ(CannonDock::m_fTouchMoveDistanceX, -30.f);
    Cannon::s_Cannons[0]->UnActiveCannon();
    Cannon::s_Cannons[1]->ActiveCannon();
    GameLayer::s_bTouchEnable = false;
    Cannon::s_bActivateCannon = true;
    Frames(1);
    Down(layer, 1, engine::Vec2(400, 300));  // refused during the flight
    EXPECT_TRUE(layer->m_pTouches.empty());
    Frames(120);
    // (1900 - 400) x 0.67 would pass the right edge; the flight stops where the edge is.
    const float s = layer->m_fScale;
    EXPECT_NEAR(layer->getPositionX(), 800.f - (2000.f * s + (1.f - s) * 400.f), 1e-2f);
    EXPECT_TRUE(GameLayer::s_bTouchEnable);
    EXPECT_FLOAT_EQ(CannonDock::m_fTouchMoveDistanceX, 0.f);
    EXPECT_FLOAT_EQ(CannonDock::m_fLastCameraX, 1900.f);
}

TEST_F(TouchCameraTest, WithOneSurveyPointPlayStartsAfterAPause) {
    WriteLevel(kWorld, kLevel,
               {Config(),
                Overview(),
                Ground(),
                Dock("CannonDock_1", "CannonDock", 100, 0),
                AppleAt(900, -20),
                {{"ItemName", "Survey"}, {"SurveyPointX1", "400"}, {"SurveyPointY1", "240"}}});
    GameLayer* layer = Play(kWorld, kLevel);
    ASSERT_NE(layer, nullptr);
    int frames = 0;
    while (!layer->m_bWorldRunning && frames < 600) {
        Frames(1);
        ++frames;
    }
    // 0.3 s at 60 frames a second, and not a single camera move.
    EXPECT_NEAR(frames, 18, 1);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));

    // Two docks far apart and no survey: the camera tours them first, which takes far longer.
    director()->reset();
    layer = PlayWideLevel();
    ASSERT_NE(layer, nullptr);
    EXPECT_GT(director()->getTotalFrames(), 90u);
}

TEST_F(TouchCameraTest, TheAimMarkerShowsWhereToTapOnlyInTheFirstLevel) {
    WriteLevel(
        1, 1,
        {Config(), Overview(), Ground(), Dock("CannonDock_1", "CannonDock", 100, 0), AppleAt(900, -20)});
    GameLayer* first = Play(1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_pAim, nullptr);
    EXPECT_EQ(first->m_pAim->getPosition(), engine::Vec2(328, 340));
    EXPECT_EQ(first->m_pAim->getZOrder(), GameConstants::AIM_STAR_ZORDER);
    director()->reset();
    GameLayer* other = PlayBasicLevel();
    EXPECT_EQ(other->m_pAim->getPosition(), engine::Vec2(-500, -500));
}

}  // namespace
