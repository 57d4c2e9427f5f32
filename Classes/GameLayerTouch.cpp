// Touch input of a level: one finger pans, two fingers pinch-zoom and pan, a short tap fires the
// active cannon; and the shot the cannon asks for once it has turned to the target.

#include <algorithm>
#include <cmath>

#include "BackgroundLayer.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "RagdollManager.h"
#include "WheelCannonDock.h"
#include "engine/Action.h"

namespace {

const engine::Vec2 WINDOW_CENTRE(GameConstants::CAMERA_WIDTH * 0.5f, GameConstants::CAMERA_HEIGHT * 0.5f);
const float BACKGROUND_PARALLAX = 5.f;
const float DEG_TO_RAD = 0.017453292f;
// The level whose wheeled dock rolls back harder after a shot.
const int STRONG_ROLL_WORLD = 3, STRONG_ROLL_LEVEL = 13;

// The handlers all ask this first. It needs four things at once: updates on, no win dialog, the
// world running and touch enabled.
bool InputAllowed(const GameLayer* layer) {
    return GameStatus::s_ShouldUpdate && !GameStatus::s_IsShowingWinDlg && layer->m_bWorldRunning &&
           GameLayer::s_bTouchEnable;
}

}  // namespace

// Only the first finger of a gesture records where the layer stands, so that onTouchesCancelled
// can later measure how far the whole gesture moved it. The touches are stored as copies, so
// onTouchesMoved has to refresh them by id.
void GameLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!InputAllowed(this)) return;
    if (m_pTouches.empty()) {
        m_bTapToShoot = true;
        m_fTouchBeganX = getPositionX();
        m_fTouchBeganY = getPositionY();
    }
    for (engine::Touch* touch : touches)
        if (touch) m_pTouches.push_back(*touch);
}

void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!InputAllowed(this) || m_pTouches.empty()) return;
    for (engine::Touch* touch : touches)
        for (engine::Touch& down : m_pTouches)
            if (touch && down.id == touch->id) down = *touch;
    m_bTapToShoot = false;
    const engine::Vec2 p0 = getPosition();

    if (m_pTouches.size() >= 2) {
        const engine::Touch& a = m_pTouches[0];
        const engine::Touch& b = m_pTouches[1];
        const engine::Vec2 m = (a.location + b.location) * 0.5f;
        const engine::Vec2 m0 = (a.previousLocation + b.previousLocation) * 0.5f;
        const float s0 = m_fScale;
        const float before = a.previousLocation.distance(b.previousLocation);
        // The scale follows the ratio of the finger distances: at scale 0.6, fingers going from
        // 200 to 250 apart give 0.75. Two fingers on the same point would divide by zero, so the
        // old scale stays.
        float s = before > 0.f ? s0 * a.location.distance(b.location) / before : s0;
        s = std::min(std::max(s, m_fMinScale), 1.f);
        if (s != s0) {
            // The world point under the fingers, before the zoom, stays under them.
            const engine::Vec2 q = (m - getPosition() - WINDOW_CENTRE) / s0 + WINDOW_CENTRE;
            m_fScale = s;
            setScale(s);
            ResetLimitPoint();
            // The layer scales about the window centre, so a point off the centre drifts when the
            // scale changes, and the shift takes that drift back. With q 100 to the right of the
            // centre and a scale going from 0.5 to 0.75, the layer moves 25 to the left.
            engine::Vec2 target = getPosition() - (q - WINDOW_CENTRE) * (s - s0);
            setPosition(BoundLayerPosition(target));
        }
        if (m != m0) {
            engine::Vec2 target = getPosition() + (m - m0);
            setPosition(BoundLayerPosition(target));
        }
        // This overwrites the travelled distance instead of adding to it. The value stays in force
        // for the tap test and the one-finger threshold until the last finger lifts.
        m_fTouchMoveDistance = PINCH_MOVE_DISTANCE;
        // The background takes a fifth of the change: a scale step of 0.1 becomes 0.02. The shift
        // is measured from the position after bounding, so the background stands still when the
        // layer is held at its limit.
        if (BackgroundLayer* background = GetBackgroundLayer())
            background->SetScaleAndPosition((m_fScale - s0) / BACKGROUND_PARALLAX,
                                            (getPosition() - p0) / BACKGROUND_PARALLAX);
        return;
    }

    const engine::Touch& touch = m_pTouches[0];
    // This adds up the path and not the net offset, so a finger that wanders off and returns no
    // longer counts as a tap. Below the threshold the layer does not pan, and the small moves made
    // until then are not caught up later.
    m_fTouchMoveDistance += touch.location.distance(touch.previousLocation);
    if (m_fTouchMoveDistance < MAX_MOVE_4_SHOOT_RAGDOLL) return;
    engine::Vec2 target = p0 + (touch.location - touch.previousLocation);
    setPosition(BoundLayerPosition(target));
    if (BackgroundLayer* background = GetBackgroundLayer())
        background->SetScaleAndPosition(0.f, (getPosition() - p0) / BACKGROUND_PARALLAX);
}

void GameLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!InputAllowed(this)) {
        m_pTouches.clear();
        return;
    }
    // The tap has to be judged before onTouchesCancelled below, which removes the finger and sets
    // the distance back to zero.
    const bool tap = m_fTouchMoveDistance < MAX_MOVE_4_SHOOT_RAGDOLL && m_pTouches.size() == 1;
    Cannon* cannon = Cannon::GetActiveCannon();
    // A cannon whose dust has started is ready again once its dust action is done; started dust
    // without an action counts as not ready.
    const bool ready =
        cannon && (!cannon->m_bDustStarted || (cannon->m_pDustAction && cannon->m_pDustAction->isDone()));
    m_bTapToShoot = tap && ready;
    if (m_bTapToShoot && !touches.empty() && touches[0]) {
        // The tap is converted into the layer's own coordinates, which takes pan and zoom out of
        // it. It is kept in a static because ShootRagdoll reads it later, when the cannon has
        // finished turning.
        s_TouchLocation = convertToNodeSpace(touches[0]->location);
        SetAimPosition(s_TouchLocation);
        cannon->Fire();
    }
    onTouchesCancelled(touches);
}

void GameLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    if (!InputAllowed(this)) {
        m_pTouches.clear();
        return;
    }
    for (engine::Touch* touch : touches) {
        if (touch == nullptr) continue;
        m_pTouches.erase(std::remove_if(m_pTouches.begin(), m_pTouches.end(),
                                        [touch](const engine::Touch& down) { return down.id == touch->id; }),
                         m_pTouches.end());
    }
    if (!m_pTouches.empty()) return;
    m_fTouchMoveDistance = 0.f;
    // The layer's displacement is added once per gesture, when the last finger is up: a layer
    // dragged from x -100 to -160 adds -60.
    CannonDock::m_fTouchMoveDistanceX += getPositionX() - m_fTouchBeganX;
    CannonDock::m_fTouchMoveDistanceY += getPositionY() - m_fTouchBeganY;
}

// The target starts as the last tap and is corrected in a fixed order: first the clamped barrel,
// then the turn of the dock. The recoil at the end uses the corrected target too.
void GameLayer::ShootRagdoll() {
    Cannon* cannon = Cannon::GetActiveCannon();
    if (cannon == nullptr) return;
    CannonDock* dock = cannon->GetCannonDock();
    const engine::Vec2 origin = cannon->m_JointPoint;
    engine::Vec2 target = s_TouchLocation;

    if (cannon->m_bTargetAngleClamped && cannon->m_pBody) {
        // A clamped aim moves onto the barrel's real direction, at the same distance.
        const float beta = cannon->m_pBody->GetAngle();
        // With the pivot at (0, 0), a tap at (30, 40) and a barrel angle of 0, the target becomes
        // (50, 0).
        target = origin + engine::Vec2(std::cos(beta), std::sin(beta)) * target.distance(origin);
    }
    // Whole degrees are compared, so a dock that went from 10.2 to 10.9 counts as not turned.
    if (dock && int(cannon->m_fDockAngleAtFire) != int(dock->m_fAngle)) {
        // The dock turned since the tap: the aim turns with it around the pivot.
        const float turn = (dock->m_fAngle - cannon->m_fDockAngleAtFire) * DEG_TO_RAD;
        const engine::Vec2 d = target - origin;
        // This is a plain rotation about the pivot: an offset of (10, 0) turned by 90 degrees
        // becomes (0, 10).
        target = origin + engine::Vec2(d.x * std::cos(turn) - d.y * std::sin(turn),
                                       d.x * std::sin(turn) + d.y * std::cos(turn));
    }
    // Only a ragdoll that really left the barrel counts as a shot.
    const bool fired = RagdollManager::ShootARagdoll(target);
    if (fired) GameStatus::s_CurrentLevelRagdollNum += 1;
    // The flag is cleared before the early return, so a shot that did not come off resets it as
    // well.
    cannon->m_bHasShot = false;
    if (!fired) return;

    // The cast gives null for a missing dock as well as for one without wheels, so both skip the
    // recoil.
    if (WheelCannonDock* wheel = dynamic_cast<WheelCannonDock*>(dock)) {
        const bool strong = GameLevelData::s_CurrentChapter == STRONG_ROLL_WORLD &&
                            GameLevelData::s_CurrentLevel == STRONG_ROLL_LEVEL;
        const engine::Vec2 d = target - origin;
        // The recoil points against the shot and is left for the dock to pick up through the flag.
        // An offset of (160, -50) gives (-20, 2), or about (-32, 3.3) on the strong level. A shot
        // with a positive y leaves the vertical part at zero.
        wheel->m_PendingImpulse.Set(0.f, 0.f);
        wheel->m_PendingImpulse.x = d.x / (strong ? -5.f : -8.f);
        if (d.y < 0.f) wheel->m_PendingImpulse.y = d.y / (strong ? -15.f : -25.f);
        wheel->m_bHasPendingImpulse = true;
    }
}
