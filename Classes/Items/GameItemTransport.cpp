// The teleport between two mirror docks: the item leaves through the exit mirror where its mirror
// image through the entry mirror would be, turned by the angle between the two mirrors.

#include <cmath>

#include "GameItem.h"
#include "GameLayer.h"
#include "Geometry.h"
#include "MirrorBoard.h"
#include "MirrorDock.h"
#include "engine/Sprite.h"

namespace {

const float DEG_TO_RAD = 0.017453292f;
const float RAD_TO_DEG = 57.29578f;

TPoint ToPoint(const b2Vec2& v) {
    return TPoint(v.x, v.y);
}

// A dock named in a pending request may have left the level since (it fell out, or an action
// destroyed it); only the pointer is compared, the dock itself is not touched.
bool StillInLevel(const MirrorDock* dock) {
    for (const auto& entry : GameLayer::s_GameItems)
        if (entry.second == dock) return true;
    return false;
}

}  // namespace

void GameItem::Transport(MirrorDock* from, MirrorDock* to) {
    m_bShouldTransport = true;
    m_pTransportFrom = from;
    m_pTransportTo = to;
}

bool GameItem::ShouldTransportImmediately(MirrorDock* from) {
    if (from && from->m_bTransportImmediately) return true;
    if (m_fTimeSinceTeleport >= MIN_TELEPORT_INTERVAL) return true;
    // Too soon after the last teleport: the request is dropped, not kept for later.
    m_bShouldTransport = false;
    return false;
}

void GameItem::DoTransport() {
    MirrorDock* a = m_pTransportFrom;
    MirrorDock* b = m_pTransportTo;
    if (!StillInLevel(a) || !StillInLevel(b) || a->m_pBody == nullptr || b->m_pBody == nullptr ||
        m_pBody == nullptr) {
        // Nothing to travel through; a request left standing would freeze the item's updates.
        m_bShouldTransport = false;
        return;
    }
    if (!ShouldTransportImmediately(a)) return;

    const float angleA = a->m_pBody->GetAngle() * RAD_TO_DEG;
    const float angleB = b->m_pBody->GetAngle() * RAD_TO_DEG;
    const float delta = angleB - angleA;
    const TPoint centreA = ToPoint(a->m_pBody->GetWorldCenter());
    const TPoint centreB = ToPoint(b->m_pBody->GetWorldCenter());
    const TLine lineA = Geometry::LineFromPointAndAngle(centreA, angleA);
    const TLine lineB = Geometry::LineFromPointAndAngle(centreB, angleB);

    const TPoint m1 = Geometry::SymmetricalPointOfLine(ToPoint(m_pBody->GetWorldCenter()), lineA);
    const float dist = Geometry::PointToPointDistance(m1, centreA);
    const float phi = (Geometry::PointToPointAngle(centreA, m1) + delta) * DEG_TO_RAD;
    const TPoint q(centreB.x + dist * std::cos(phi), centreB.y + dist * std::sin(phi));
    const TPoint m2 = Geometry::SymmetricalPointOfLine(q, lineB);

    const float h = (b->m_pSprite ? b->m_pSprite->getContentSize().height * 0.5f : 0.f) / 32.f;
    const float normal = (angleB + 90.f) * DEG_TO_RAD;
    const b2Vec2 position(m2.x + h * std::cos(normal), m2.y + h * std::sin(normal));
    const float itemAngle = m_pBody->GetAngle() * RAD_TO_DEG;
    const float newAngle = 2.f * (angleA + 90.f) - itemAngle + delta;
    m_pBody->SetTransform(position, newAngle * DEG_TO_RAD);
    UpdateVelocityForTransport(a, b);

    m_bShouldTransport = false;
    m_fTimeSinceTeleport = 0.f;
    MirrorBoard::CreateWhiteLight(a->m_pBoard);
    MirrorBoard::CreateWhiteLight(b->m_pBoard);
}

void GameItem::UpdateVelocityForTransport(MirrorDock* from, MirrorDock* to) {
    if (m_pBody == nullptr || from == nullptr || to == nullptr || !from->m_pBody || !to->m_pBody) return;
    const float angleA = from->m_pBody->GetAngle() * RAD_TO_DEG;
    const float delta = to->m_pBody->GetAngle() * RAD_TO_DEG - angleA;
    const b2Vec2 v = m_pBody->GetLinearVelocity();
    const float speed = v.Length();
    const float theta = Geometry::PointToPointAngle(TPoint(0.f, 0.f), ToPoint(v));
    const float direction = (2.f * angleA - theta + delta) * DEG_TO_RAD;
    m_pBody->SetLinearVelocity(b2Vec2(speed * std::cos(direction), speed * std::sin(direction)));
}
