/*
 * Launches a puff along the item's angle at a speed set by the fan's power, weightless and
 * randomly enlarged, then adds up its age in Update until it asks to be destroyed.
 */
#include "WindParticle.h"

#include <cmath>
#include <cstdlib>

#include "PropReader.h"
#include "engine/Sprite.h"

const std::string WindParticle::WINDPARTICLE_TYPE = "WindParticle";
const float WindParticle::PARTICLE_LIFE_TIME = 3.f;
int WindParticle::s_partidleIdx = 0;

namespace {
const double DEG_TO_RAD = 0.017453292519943295;
// A puff flies this many metres per second for each unit of the fan's power.
const float SPEED_PER_POWER = 8.f;
}  // namespace

WindParticle::WindParticle() : m_fLifeTime(0.f) {
    ++s_partidleIdx;
}

void WindParticle::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bCanBeBlown = false;
    m_bCanBeStuck = false;
    m_bCanBeInBlackHole = false;
    ResetFilterContact(0);
    const float power = PropReader::FloatOr(props, "FanPower", m_strItemName, 0.f);
    const double a = m_fAngle * DEG_TO_RAD;
    if (m_pBody) {
        m_pBody->SetGravityScale(0.f);
        // With FanPower 0.5 and an angle of 90 degrees the speed is 0.5 * 8 = 4, so the velocity
        // is (0, 4), straight up.
        m_pBody->SetLinearVelocity(b2Vec2(static_cast<float>(power * SPEED_PER_POWER * std::cos(a)),
                                          static_cast<float>(power * SPEED_PER_POWER * std::sin(a))));
    }
    // r runs from 0 to 1, so the sprite is drawn at 1 to 1.5 times its size.
    const float r = float(double(lrand48()) / 2147483648.0);
    if (m_pSprite) m_pSprite->setScale(1.f + 0.5f * r);
}

void WindParticle::Update(float dt) {
    GameItem::Update(dt);
    m_fLifeTime += dt;
    if (m_fLifeTime > PARTICLE_LIFE_TIME) m_bShouldBeDestroyed = true;
}
