/*
 * Adds to the sprite's rotation in proportion to dt, a quarter of a degree per update at 60
 * updates a second.
 */
#include "BackGroundWinnower.h"

#include "engine/Sprite.h"

BackGroundWinnower::~BackGroundWinnower() {}

void BackGroundWinnower::Update(float dt) {
    VisioElement::Update(dt);
    if (m_pSprite) m_pSprite->setRotation(m_pSprite->getRotation() + ROTATE_SPEED * dt);
}
