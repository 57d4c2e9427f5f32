#include "VStick.h"

#include <cmath>

#include "VPoint.h"

namespace {
// Two points closer than this (points) have no direction to push along: the stick waits until
// the rope has pulled them apart again.
const float MIN_STICK_LENGTH = 1e-4f;

float Distance(const VPoint* a, const VPoint* b) {
    return std::hypot(b->m_fX - a->m_fX, b->m_fY - a->m_fY);
}
}  // namespace

VStick::VStick(VPoint* a, VPoint* b) : m_pPointA(a), m_pPointB(b), m_fHypotenuse(Distance(a, b)) {}

void VStick::contract() {
    const float dx = m_pPointB->m_fX - m_pPointA->m_fX;
    const float dy = m_pPointB->m_fY - m_pPointA->m_fY;
    const float h = std::hypot(dx, dy);
    if (!(h > MIN_STICK_LENGTH) || !std::isfinite(h)) return;
    const float s = (m_fHypotenuse - h) * 0.5f / h;
    m_pPointA->m_fX -= s * dx;
    m_pPointA->m_fY -= s * dy;
    m_pPointB->m_fX += s * dx;
    m_pPointB->m_fY += s * dy;
}
