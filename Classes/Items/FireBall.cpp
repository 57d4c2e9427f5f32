/*
 * Adds a looping six-frame animation, 1.2 s a round, to an ordinary item. The action is not
 * retained, so the pointer is good only while the sprite runs it.
 */
#include "FireBall.h"

#include "engine/Action.h"
#include "engine/Sprite.h"

const std::string FireBall::FIREBALL_TYPE = "FireBall";
const int FireBall::ANIM_FRAME_COUNT = 6;
const float FireBall::ANIM_FRAME_TIME = 0.2f;

FireBall::~FireBall() = default;

void FireBall::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    VisioElement::CreateAnimationAction(ANIM_FRAME_COUNT, FIREBALL_TYPE, ANIM_FRAME_TIME, true,
                                        &m_pAnimAction);
    if (m_pSprite && m_pAnimAction) m_pSprite->runAction(m_pAnimAction);
    m_bCanBeStuck = false;
}
