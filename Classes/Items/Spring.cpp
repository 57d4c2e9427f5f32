/*
 * Places and stretches the coil picture between a dock and its board. The body has no gravity and
 * is not driven by forces: SpringBoard::Update passes in the current distance as a share of the
 * rest distance, and SetScale sizes the sprite and moves the body to match.
 */
#include "Spring.h"

#include <cmath>

#include "GameConstants.h"
#include "SpringDock.h"
#include "engine/Sprite.h"

namespace {
// The coil stands this far into the dock's picture, points.
const float COIL_SINK = 5.f;
}  // namespace

void Spring::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    SetGravityScale(0.f);
    ResetFilterContact(0);
}

void Spring::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed) m_bShouldBeDestroyed = true;
}

void Spring::SetScale(float ratio) {
    if (m_bIsDismissed || m_bShouldBeDestroyed || !std::isfinite(ratio)) return;
    if (m_pSprite == nullptr || m_pBody == nullptr || m_pDock == nullptr || m_pDock->m_pSprite == nullptr)
        return;
    m_pSprite->setScaleY(ratio);
    const float S = m_pSprite->getContentSize().height;
    const float H = m_pDock->m_pSprite->getContentSize().height;
    const engine::Vec2 p = m_pDock->m_pSprite->getPosition();
    const b2Vec2 u = m_pDock->UpDirection();
    // Distance from the dock's centre to the coil's: with S = 40, H = 20 and ratio 0.5 it is 10 +
    // 10 - 5 = 15 points.
    const float lift = S * ratio / 2.f + H / 2.f - COIL_SINK;
    const b2Vec2 centre((p.x + u.x * lift) / GameConstants::PTM_RATIO,
                        (p.y + u.y * lift) / GameConstants::PTM_RATIO);
    m_pBody->SetTransform(centre, m_pBody->GetAngle());
}
