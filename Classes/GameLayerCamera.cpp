// The camera of a level: the limits of the overview area, camera moves, the survey of a new
// level, the flight to a newly activated cannon, and the aim marker.

#include <algorithm>
#include <cmath>

#include "BackgroundLayer.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

namespace {
// Moves the play layer so that a part of the level comes into view, while the background follows
// at a fifth of the distance. The survey of a new level and the flight to a cannon both get their
// moves from SetCameraPosition: the survey collects them in two lists that run side by side, the
// flight starts at once. BoundLayerPosition relies on limits that ResetLimitPoint must work out
// again after a change of scale or overview area.
const float WINDOW_W = float(GameConstants::CAMERA_WIDTH);
const float WINDOW_H = float(GameConstants::CAMERA_HEIGHT);
const engine::Vec2 WINDOW_CENTRE(WINDOW_W * 0.5f, WINDOW_H * 0.5f);
const engine::Vec2 AIM_HIDDEN(-500.f, -500.f);
const engine::Vec2 AIM_HINT(328.f, 340.f);
const float SURVEY_START_DELAY = 0.3f;
const float SURVEY_TURN_DELAY = 0.5f;
// Survey moves take this many times the camera flight's time.
const float SURVEY_SLOWDOWN = 1.5f;
const float BACKGROUND_PARALLAX = 5.f;
const int GIFT_WORLD = 1, GIFT_LEVEL = 5;
}  // namespace

void GameLayer::SetAimPosition(engine::Vec2& point) {
    if (m_pAim) m_pAim->setPosition(point);
}

void GameLayer::CreateAim4GameScene() {
    if (m_pAim == nullptr) {
        m_pAim = engine::Sprite::createWithSpriteFrameName("aim.png");
        // The extra reference keeps the sprite alive when it is taken off the layer; the
        // destructor gives it back.
        m_pAim->retain();
        addChild(m_pAim, GameConstants::AIM_STAR_ZORDER);
    } else {
        if (m_pAim->getParent() == nullptr) addChild(m_pAim, GameConstants::AIM_STAR_ZORDER);
        m_pAim->setZOrder(GameConstants::AIM_STAR_ZORDER);
    }
    if (GameLevelData::s_CurrentChapter == 1 && GameLevelData::s_CurrentLevel == 1) {
        // A hint where to tap in the very first level.
        const engine::Size size = getContentSize();
        m_pAim->setPosition(
            engine::Vec2(AIM_HINT.x * size.width / WINDOW_W, AIM_HINT.y * size.height / WINDOW_H));
    } else {
        m_pAim->setPosition(AIM_HIDDEN);
    }
}

// Places the overview corners as seen with the layer at position zero and scaled about the window
// centre. In a window 800 wide at scale 0.5, an edge at x 1000 comes to 500 + 200 = 700.
void GameLayer::ResetLimitPoint() {
    const float s = m_fScale;
    m_ptLimitMin = m_ptOverviewMin * s + WINDOW_CENTRE * (1.f - s);
    m_ptLimitMax = m_ptOverviewMax * s + WINDOW_CENTRE * (1.f - s);
}

// Changes its argument and returns it. With a window 800 wide and limits -100 and 1000, x is held
// between -200 and 100, so neither edge of the area comes inside the window. If the area is
// narrower than the window, the bound applied last wins.
engine::Vec2& GameLayer::BoundLayerPosition(engine::Vec2& point) {
    point.x = std::min(point.x, -m_ptLimitMin.x);
    point.x = std::max(point.x, WINDOW_W - m_ptLimitMax.x);
    point.y = std::min(point.y, -m_ptLimitMin.y);
    point.y = std::max(point.y, WINDOW_H - m_ptLimitMax.y);
    return point;
}

engine::FiniteTimeAction* GameLayer::SetCameraPosition(float dx, float dy, bool animateNow,
                                                       bool forBackground) {
    // A move of one full window takes one second, and the axis with the larger share decides; the
    // survey takes 1.5 times as long.
    const float t = std::max(std::fabs(dx) / WINDOW_W, std::fabs(dy) / WINDOW_H);
    if (forBackground)
        return engine::MoveBy::create(SURVEY_SLOWDOWN * t,
                                      engine::Vec2(dx / BACKGROUND_PARALLAX, dy / BACKGROUND_PARALLAX));
    if (!animateNow) return engine::MoveBy::create(SURVEY_SLOWDOWN * t, engine::Vec2(dx, dy));

    // This branch starts the actions itself, so the returned flight is already running and must
    // not be run again; the two above leave that to the caller.
    engine::FiniteTimeAction* flight = engine::Sequence::create(
        {engine::EaseExponentialInOut::create(engine::MoveBy::create(t, engine::Vec2(dx, dy))),
         engine::CallFunc::create([this]() { FinishActiveCannon(); })});
    runAction(flight);
    if (BackgroundLayer* background = GetBackgroundLayer())
        background->runAction(engine::EaseExponentialInOut::create(
            engine::MoveBy::create(t, engine::Vec2(dx / BACKGROUND_PARALLAX, dy / BACKGROUND_PARALLAX))));
    return flight;
}

engine::FiniteTimeAction* GameLayer::ReviewWorldBySurveyPoint(const engine::Vec2& cur,
                                                              const engine::Vec2& prev, bool forBackground) {
    // The layer moves against the camera: from x 100 to x 300 at scale 0.67 it shifts by -134.
    return SetCameraPosition(-(cur.x - prev.x) * m_fScale, -(cur.y - prev.y) * m_fScale, false,
                             forBackground);
}

void GameLayer::ReviewWorld(std::vector<engine::FiniteTimeAction*>& layerActions,
                            std::vector<engine::FiniteTimeAction*>& backgroundActions) {
    const int n = static_cast<int>(m_vSurveyPoints.size());
    const int i = m_nReviewIndex;
    if (i >= 1) {
        int curIndex, prevIndex;
        if (i <= n - 1) {
            prevIndex = i - 1;
            curIndex = i;
        } else {
            // Past the last point the indices run backwards. With three points, steps 1 and 2 go
            // from 0 to 1 and 1 to 2, steps 3 and 4 from 2 to 1 and 1 to 0.
            prevIndex = 2 * n - i - 1;
            curIndex = 2 * n - i - 2;
        }
        const engine::Vec2& cur = m_vSurveyPoints[curIndex];
        const engine::Vec2& prev = m_vSurveyPoints[prevIndex];
        if (cur != prev) {
            layerActions.push_back(ReviewWorldBySurveyPoint(cur, prev, false));
            backgroundActions.push_back(ReviewWorldBySurveyPoint(cur, prev, true));
        }
        if (i == n - 1) {
            layerActions.push_back(engine::DelayTime::create(SURVEY_TURN_DELAY));
            backgroundActions.push_back(engine::DelayTime::create(SURVEY_TURN_DELAY));
        }
    }
    ++m_nReviewIndex;
}

void GameLayer::StartSurvey() {
    if (m_vSurveyPoints.empty())
        for (CannonDock* dock : CannonDock::s_CannonDocks)
            if (dock) m_vSurveyPoints.push_back(engine::Vec2(dock->m_fLayerX, dock->m_fLayerY));
    const int n = static_cast<int>(m_vSurveyPoints.size());

    std::vector<engine::FiniteTimeAction*> layerActions{engine::DelayTime::create(SURVEY_START_DELAY)};
    std::vector<engine::FiniteTimeAction*> backgroundActions{engine::DelayTime::create(SURVEY_START_DELAY)};
    // Step 0 adds no move and the others lead out and back, so the layer ends where it began. This
    // needs m_nReviewIndex to start at zero, as InitNewLevel leaves it.
    if (n > 1)
        for (int step = 0; step < 2 * n - 1; ++step) ReviewWorld(layerActions, backgroundActions);
    layerActions.push_back(engine::CallFunc::create([this]() { FinishReviewWorld(); }));
    runAction(engine::Sequence::create(layerActions));
    if (BackgroundLayer* background = GetBackgroundLayer())
        background->runAction(engine::Sequence::create(backgroundActions));
}

// On the early return m_bWorldRunning stays false, and it is set only when a later call finds
// s_HasGaveGameItem true.
void GameLayer::FinishReviewWorld() {
    if (GameLevelData::s_CurrentChapter == GIFT_WORLD && GameLevelData::s_CurrentLevel == GIFT_LEVEL &&
        !GameStatus::s_HasGaveGameItem) {
        // The HUD hands out the power-up gift first and then calls this again.
        GameStatus::s_CanGaveTheGameItem = true;
        return;
    }
    m_bWorldRunning = true;
}

void GameLayer::ReviewWorldByCannonDock(CannonDock* dock) {
    if (dock == nullptr) return;
    const float s = m_fScale;
    // The drag is counted in, so the flight also takes it back: from camera x 200 to a dock at
    // 500, with scale 0.5 and a drag of 40, dx is -(150 + 40) = -190.
    float dx = -((dock->m_fLayerX - CannonDock::m_fLastCameraX) * s + CannonDock::m_fTouchMoveDistanceX);
    float dy = -((dock->m_fLayerY - CannonDock::m_fLastCameraY) * s + CannonDock::m_fTouchMoveDistanceY);
    ResetCannonActivedOffset(dx, dy);
    SetCameraPosition(dx, dy, true, false);
    CannonDock::m_fLastCameraX = dock->m_fLayerX;
    CannonDock::m_fLastCameraY = dock->m_fLayerY;
}

// Cuts the offset so that the flight ends inside the limits: from position -50 with a lower bound
// of -200, a dx of -190 becomes -150.
void GameLayer::ResetCannonActivedOffset(float& dx, float& dy) {
    const engine::Vec2 position = getPosition();
    engine::Vec2 target = position + engine::Vec2(dx, dy);
    BoundLayerPosition(target);
    dx = target.x - position.x;
    dy = target.y - position.y;
}

// Runs at the end of a flight, whose offset already included the drag, so the next drag counts
// from zero.
void GameLayer::FinishActiveCannon() {
    s_bTouchEnable = true;
    CannonDock::m_fTouchMoveDistanceX = 0.f;
    CannonDock::m_fTouchMoveDistanceY = 0.f;
}

BackgroundLayer* GameLayer::GetBackgroundLayer() const {
    engine::Node* scene = getParent();
    return scene ? dynamic_cast<BackgroundLayer*>(scene->getChildByTag(GameConstants::BACKGROUND_LAYER_TAG))
                 : nullptr;
}
