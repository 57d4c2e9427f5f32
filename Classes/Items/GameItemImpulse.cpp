// Pushes from a blowing fan and from an exploding bomb.

#include <cmath>

#include "Bomb.h"
#include "Fan.h"
#include "FanDock.h"
#include "GameItem.h"
#include "Geometry.h"
#include "engine/Sprite.h"

namespace {
const float DEG_TO_RAD = 0.017453292f;
}

// An item that cannot be blown also shields its children, since the check comes before they are
// reached. Children are otherwise pushed on their own, each by its own position.
void GameItem::ApplyFanImpluse(float power, TLine line, FanDock* dock) {
    if (!m_bCanBeBlown) return;
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i)
        m_ChildGameItems[i]->ApplyFanImpluse(power, line, dock);
    if (m_pBody == nullptr || m_pBody->GetType() != b2_dynamicBody || dock == nullptr ||
        dock->m_pBody == nullptr)
        return;
    const b2Vec2 v = m_pBody->GetPosition() - dock->m_pBody->GetPosition();
    const float dist = v.Length();
    if (dist <= b2_epsilon) return;  // at the fan's own centre there is no direction to blow

    const float alpha =
        Geometry::NormalizeAngle(Geometry::PointToPointAngle(TPoint(0.f, 0.f), TPoint(v.x, v.y)));
    const float beta = Geometry::NormalizeAngle(dock->m_fAngle);
    // The difference can wrap round: an item at 350 degrees and a fan at 10 differ by 340, which
    // is really 20 and counts as in front. At 100 against 0 the item is behind.
    const float diff = std::fabs(std::fmod(alpha - beta, 360.f));
    const bool inFront = diff <= 90.f || diff >= 270.f;
    // A dock without a fan has no reach, so nothing is in range.
    const float reach = dock->m_pFan ? dock->m_pFan->m_fDistance : 0.f;
    const bool inRange = dist < reach;
    const float dockHeight = dock->m_pSprite ? dock->m_pSprite->getContentSize().height : 0.f;
    const float itemHeight = m_pSprite ? m_pSprite->getContentSize().height : 0.f;
    const TPoint at = m_pSprite ? TPoint(m_pSprite->getPositionX(), m_pSprite->getPositionY()) : TPoint();
    // Half the item's height is added so that an item counts once its edge is in the stream: a
    // dock of 100 and an item of 40 allow 60 + 20 = 80.
    const bool inStream = Geometry::PointToLineDistance(at, line) < dockHeight * 0.6f + itemHeight * 0.5f;
    if (!inFront || !inRange || !inStream) return;

    // The push follows the fan's direction, not the line from fan to item, and weakens with
    // distance: power 10 gives 5 at 2 m and 2 at 5 m.
    const float angle = dock->m_fAngle * DEG_TO_RAD;
    const float strength = power / dist;
    m_pBody->ApplyLinearImpulse(b2Vec2(strength * std::cos(angle), strength * std::sin(angle)),
                                m_pBody->GetWorldCenter(), true);
}

// A rope is left out together with its children; otherwise the children are pushed first, each by
// its own distance from the bomb.
void GameItem::ApplyBombImpluse(Bomb* bomb) {
    if (m_strItemName.find("Rope") != std::string::npos) return;
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i) m_ChildGameItems[i]->ApplyBombImpluse(bomb);
    if (m_pBody == nullptr || m_pBody->GetType() != b2_dynamicBody || bomb == nullptr ||
        bomb->m_pBody == nullptr)
        return;
    const b2Vec2 d = m_pBody->GetPosition() - bomb->m_pBody->GetPosition();
    const float dist = d.Length();
    // Outside the radius there is no push; at the bomb's own centre there is no direction, and the
    // divisions below would be by zero.
    if (dist >= bomb->m_fRadius || dist <= b2_epsilon) return;
    const float magnitude = bomb->m_fPower / dist;
    // Normalised by the sum of the absolute components: a diagonal push is the weaker one.
    const float n = std::fabs(d.x) + std::fabs(d.y);
    // With power 10, an offset of (5, 0) gives (2, 0), while (3, 4), just as far away, gives about
    // (0.86, 1.14), a push of 1.43.
    m_pBody->ApplyLinearImpulse(b2Vec2(d.x / n * magnitude, d.y / n * magnitude), m_pBody->GetWorldCenter(),
                                true);
}
