/*
 * Moves a rope point by verlet steps. Gravity shifts only the current position, so the next update
 * repeats that shift as velocity: from rest at y = 0, dt 0.1 gives -0.98, then -1.96.
 */
#include "VPoint.h"

VPoint::VPoint() : m_fX(0.f), m_fY(0.f), m_fOldX(0.f), m_fOldY(0.f), m_fGravityX(0.f), m_fGravityY(9.8f) {}

void VPoint::setPos(float x, float y) {
    m_fX = m_fOldX = x;
    m_fY = m_fOldY = y;
}

void VPoint::update() {
    const float x = m_fX, y = m_fY;
    m_fX += m_fX - m_fOldX;
    m_fY += m_fY - m_fOldY;
    m_fOldX = x;
    m_fOldY = y;
}

void VPoint::applyGravity(float dt) {
    m_fX -= m_fGravityX * dt;
    m_fY -= m_fGravityY * dt;
}

void VPoint::setGravity(float gx, float gy) {
    m_fGravityX = gx;
    m_fGravityY = gy;
}
