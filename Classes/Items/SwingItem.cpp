/*
 * Drives a body to and fro by setting its velocity every frame. Init turns distance, duration and
 * direction into one constant velocity. Update reverses it according to where the body really is,
 * not by elapsed time, using m_bIsReturning to know which end to test for.
 */
#include "SwingItem.h"

#include <cmath>

#include "GameConstants.h"
#include "Geometry.h"
#include "LevelProblem.h"
#include "PropReader.h"

namespace {
const float PTM = GameConstants::PTM_RATIO;
const float DEG_TO_RAD = 0.017453292f;
// One leg takes at least this long (seconds); shorter or missing durations leave the item still.
const int MIN_DURATION = 1;
}  // namespace

SwingItem::SwingItem()
    : m_fMovingDirectionAngle(0.f), m_fDistance(0.f), m_Velocity(0.f, 0.f), m_bIsReturning(false) {}

SwingItem::~SwingItem() = default;

float SwingItem::NormalizeDirection(float degrees) {
    if (!std::isfinite(degrees)) return 0.f;
    // fmod keeps the sign, so one correction is enough: 270 becomes -90, 540 becomes 180, and -180
    // becomes 180.
    float a = std::fmod(degrees, 360.f);  // (-360, 360)
    if (a > 180.f) a -= 360.f;
    if (a <= -180.f) a += 360.f;
    return a;
}

void SwingItem::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    // Whole numbers, as the level writes them ("1.5" seconds is 1).
    m_fDistance = float(PropReader::Int(props, "Distance"));
    const int duration = PropReader::Int(props, "Duration");
    const float written = float(PropReader::Int(props, "MovingDirectionAngle"));
    // 270 and -90 are one direction; the return test measures directions in (-180, 180].
    m_fMovingDirectionAngle = NormalizeDirection(written);
    m_bIsReturning = false;
    m_Velocity.SetZero();
    if (duration < MIN_DURATION || !(m_fDistance > 0.f)) {
        ReportLevelProblem(m_strItemName, "swing of %g points in %d s cannot move; it stays where it is",
                           m_fDistance, duration);
    } else {
        // 200 points in 4 s is 50 points per second, converted to metres for Box2D.
        const float speed = m_fDistance / PTM / float(duration);
        const float a = m_fMovingDirectionAngle * DEG_TO_RAD;
        m_Velocity.Set(std::cos(a) * speed, std::sin(a) * speed);
    }
    if (m_pBody) {
        m_pBody->SetLinearVelocity(m_Velocity);
        m_pBody->SetFixedRotation(true);
    }
}

void SwingItem::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed || m_pBody == nullptr) return;
    if (m_Velocity.x == 0.f && m_Velocity.y == 0.f) {
        // A still item is held at zero velocity too, so pushes do not set it drifting.
        m_pBody->SetLinearVelocity(m_Velocity);
        return;
    }
    const TPoint start(m_fInitX * PTM, m_fInitY * PTM);
    const b2Vec2& centre = m_pBody->GetWorldCenter();
    const TPoint here(centre.x * PTM, centre.y * PTM);
    const float d = Geometry::PointToPointDistance(start, here);
    if (m_bIsReturning) {
        // Past the start point the direction from it turns round.
        const float off =
            NormalizeDirection(Geometry::PointToPointAngle(start, here) - m_fMovingDirectionAngle);
        if (std::fabs(off) > RETURN_TOLERANCE) {
            m_Velocity = -m_Velocity;
            m_bIsReturning = false;
        }
    } else if (d >= m_fDistance) {
        m_Velocity = -m_Velocity;
        // The flag keeps the next frame, possibly still beyond m_fDistance, from reversing the
        // item again.
        m_bIsReturning = true;
    }
    m_pBody->SetLinearVelocity(m_Velocity);
}
