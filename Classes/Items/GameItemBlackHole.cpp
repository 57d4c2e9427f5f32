// Being swallowed by a black-hole ragdoll: the item spirals into the hole's centre, shrinking,
// and is gone after DISAPPEARING_TIME_IN_BLACKHOLE.

#include <cmath>

#include "GameItem.h"
#include "GameLayer.h"
#include "Ragdoll.h"
#include "SoundManager.h"
#include "engine/Sprite.h"

namespace {
const float DEG_TO_RAD = 0.017453292f;
const float RAD_TO_DEG = 57.29578f;
// Below this remaining size the item is gone; its last spin uses LAST_SCALE.
const float VANISH_SCALE = 0.05f;
const float LAST_SCALE = 0.04f;
// The spiral turns the item this many degrees round the centre over the whole swallow.
const float SPIRAL_DEGREES = 20.f;
}  // namespace

// The exemptions for ropes and for m_bCanBeInBlackHole are tested on this item alone; once it is
// caught, its children follow without being asked. Without a chest body there is no centre to fall
// into, and nothing happens.
void GameItem::ApplyBlackHoleEffect(Ragdoll* ragdoll) {
    if (ragdoll == nullptr || m_strItemName.find("Rope") != std::string::npos || !m_bCanBeInBlackHole) return;
    if (!ShouldBeInBlackHole(ragdoll)) return;
    if (ragdoll->m_pChest && ragdoll->m_pChest->m_pBody)
        SetInBlackHoleStatus(ragdoll->m_pChest->m_pBody->GetWorldCenter());
}

// One child in reach is enough to catch the whole family. An item is in reach when its body is
// near the chest or when its picture overlaps that of the hole, so the second test also works
// without a body.
bool GameItem::ShouldBeInBlackHole(Ragdoll* ragdoll) {
    if (ragdoll == nullptr) return false;
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i)
        if (m_ChildGameItems[i]->ShouldBeInBlackHole(ragdoll)) return true;
    b2Body* chest = ragdoll->m_pChest ? ragdoll->m_pChest->m_pBody : nullptr;
    if (m_pBody && chest &&
        b2Distance(m_pBody->GetPosition(), chest->GetPosition()) < Ragdoll::BLACK_HOLE_EFFECT_RADIUS)
        return true;
    engine::Sprite* hole = ragdoll->m_pBlackHole ? ragdoll->m_pBlackHole->m_pSprite : nullptr;
    return m_pSprite && hole && m_pSprite->boundingBox().intersectsRect(hole->boundingBox());
}

// Only marks the item and frees it from its joints; the swallowing itself starts in the next
// UpdateForRagdollBlackHole. Children are marked first, with the same centre.
void GameItem::SetInBlackHoleStatus(b2Vec2 centre) {
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i) m_ChildGameItems[i]->SetInBlackHoleStatus(centre);
    if (m_pBody == nullptr) return;
    if (m_pBody->GetType() != b2_dynamicBody) m_pBody->SetType(b2_dynamicBody);
    GameLayer::destroyJointsByBody(m_pBody);
    m_bShouldEnterBlackHole = true;
    // The timer is shared by all items, so a family swallowed at once makes one sound instead of
    // one per member.
    if (GameLayer::s_fNotPlayBlackHoleAbsorbEffectTimer > GameLayer::BLACKHOLE_EFFECT_MIN_INTERVAL_TIME) {
        SoundManager::Instance()->playSound(SoundManager::SOUND_BLACKHOLE_RAGDOLL_ABSORB);
        GameLayer::s_fNotPlayBlackHoleAbsorbEffectTimer = 0.f;
    }
    m_BlackHoleCenter = centre;
}

// A marked item is first set up once, with its clock at zero, no gravity and no motion. From then
// on, the same frame included, its place is computed from the elapsed time.
void GameItem::UpdateForRagdollBlackHole(float dt) {
    if (m_pBody == nullptr) return;
    if (m_bShouldEnterBlackHole) {
        GameLayer::destroyJointsByBody(m_pBody);
        m_bIsInBlackHole = true;
        m_fBlackHoleTime = 0.f;
        m_bShouldEnterBlackHole = false;
        ResetFilterContact(0);
        m_pBody->SetGravityScale(0.f);
        m_fBlackHoleStartDistance = b2Distance(m_pBody->GetWorldCenter(), m_BlackHoleCenter);
        m_pBody->SetAngularVelocity(0.f);
        m_pBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
    }
    if (!m_bIsInBlackHole) return;

    m_fBlackHoleTime += dt;
    const b2Vec2 d = m_pBody->GetPosition() - m_BlackHoleCenter;
    // The square root makes the shrinking speed up towards the end: s is 0.71 at half the time and
    // 0.5 at three quarters. The lower bound of 0 avoids the root of a negative number when a
    // frame oversteps the end.
    float s = std::sqrt(std::fmax(0.f, 1.f - m_fBlackHoleTime / DISAPPEARING_TIME_IN_BLACKHOLE));
    const float length = d.Length();
    // An item exactly at the centre has no direction of its own; it spirals from the right.
    const b2Vec2 direction = length > b2_epsilon ? (1.f / length) * d : b2Vec2(1.f, 0.f);
    // The distance comes from the start distance, not the current one: an item caught 4 m away is
    // 2 m away at s = 0.5.
    const b2Vec2 radial = (m_fBlackHoleStartDistance * s) * direction;
    const float turn = (1.f - s) * SPIRAL_DEGREES * DEG_TO_RAD;
    const b2Vec2 r(radial.x * std::cos(turn) - radial.y * std::sin(turn),
                   radial.x * std::sin(turn) + radial.y * std::cos(turn));
    if (m_pSprite) m_pSprite->setScale(s);
    // The picture and the position have already used the true s; the replacement only keeps 1 / s
    // finite for the spin below.
    if (s < VANISH_SCALE) {
        m_bShouldBeDestroyed = true;
        s = LAST_SCALE;
    }
    // The spin grows with the cube of the shrinking: 100 degrees a second at full size, 800 at
    // half size.
    const float angle = m_pBody->GetAngle() * RAD_TO_DEG + 100.f * std::pow(1.f / s, 3.f) * dt;
    m_pBody->SetTransform(m_BlackHoleCenter + r, angle * DEG_TO_RAD);
}
