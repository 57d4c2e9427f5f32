/*
 * Drives a board that throws back whatever pushes it towards its dock. The first update records
 * the rest distance; after that each update compares the current distance with it and turns the
 * difference into a velocity, at once or, for an accumulating board, after a threshold. The same
 * update puts an overshooting board back and rescales the coil.
 */
#include "SpringBoard.h"

#include <cmath>

#include "GameConstants.h"
#include "PropReader.h"
#include "SoundManager.h"
#include "Spring.h"
#include "SpringDock.h"
#include "engine/Sprite.h"

namespace {
const float DEG_TO_RAD = 0.017453292f;
const float LINEAR_DAMPING = 0.5f;
}  // namespace

void SpringBoard::Init(PropMap& props, engine::Layer* layer) {
    using namespace PropReader;
    GameItem::Init(props, layer);
    if (m_pBody) {
        // Without gravity the board does not sink towards the dock by its own weight, which would
        // count as a push.
        m_pBody->SetGravityScale(0.f);
        m_pBody->SetFixedRotation(true);
        m_pBody->SetLinearDamping(LINEAR_DAMPING);
    }
    // Without a usable "Coef" the board never throws.
    m_fCoef = Text(props, "Coef").empty() ? 0.f : FloatOr(props, "Coef", m_strItemName, 0.f);
    if (IsTrue(props, "AccumulatesPower")) {
        m_bAccumulatesPower = true;
        m_fAccumulateDistance = FloatOr(props, "AccumulateDistance", m_strItemName, 0.f);
    }
    m_fRestDistance = 0.f;
}

float SpringBoard::CurrentDistance() const {
    if (m_pSprite == nullptr || m_pDock == nullptr || m_pDock->m_pSprite == nullptr) return 0.f;
    const engine::Vec2 d = m_pSprite->getPosition() - m_pDock->m_pSprite->getPosition();
    return std::sqrt(d.x * d.x + d.y * d.y) / GameConstants::PTM_RATIO;
}

void SpringBoard::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed || m_bIsInBlackHole || m_bShouldEnterBlackHole || m_pBody == nullptr) return;
    // The dock has to be linked by now: without it CurrentDistance gives 0, and that would stay
    // the rest distance.
    if (!m_bRestMeasured) {
        m_fRestDistance = CurrentDistance();
        m_bRestMeasured = true;
    }
    const float d = CurrentDistance();
    if (!m_bAccumulatesPower) {
        if (m_fRestDistance > d) UpdateSpeed(m_fRestDistance - d);
    } else {
        // With a rest distance of 2 m and a share of 0.25 the board throws below 1.5 m; at 1.4 m
        // and Coef 10 it gets 6 m/s.
        const bool farEnough = d < m_fRestDistance * (1.f - m_fAccumulateDistance);
        // Exactly zero is the velocity Box2D leaves in a body it puts to sleep.
        const bool restingPushed = m_pBody->GetLinearVelocity().LengthSquared() == 0.f && m_fRestDistance > d;
        if (farEnough || restingPushed) {
            if (m_bCanPlaySound) {
                SoundManager::Instance()->playSound(SoundManager::SOUND_SPRING);
                m_bCanPlaySound = false;
            }
            UpdateSpeed(m_fRestDistance - d);
        }
        // Rearms the sound only once the board is back at rest, so one throw spanning several
        // updates plays it once.
        if (m_fRestDistance <= d) m_bCanPlaySound = true;
    }
    // Past its rest position the board goes back there: the coil only pushes.
    if (m_fRestDistance < d && !m_bIsDismissed)
        m_pBody->SetTransform(b2Vec2(m_fInitX, m_fInitY), m_pBody->GetAngle());
    // Here d is still the distance from before the board was put back; the guard avoids dividing
    // by zero.
    if (m_pSpring && m_fRestDistance > 0.f) m_pSpring->SetScale(d / m_fRestDistance);
}

void SpringBoard::UpdateSpeed(float compression) {
    if (m_pBody == nullptr) return;
    const float a = m_fAngle * DEG_TO_RAD;
    // Angle 0 gives (0, 1) and angle 90 gives (-1, 0).
    const b2Vec2 u(std::sin(-a), std::cos(-a));
    const b2Vec2 v = (m_fCoef * compression) * u;
    if (v.IsValid()) m_pBody->SetLinearVelocity(v);
}
