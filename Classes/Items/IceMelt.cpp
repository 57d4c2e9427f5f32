#include "IceMelt.h"

#include "engine/Action.h"
#include "engine/Sprite.h"

const std::string IceMelt::ICEMELT_TYPE = "IceMelt";
const std::string IceMelt::ANIM_BASE = "IceToWater";
const int IceMelt::ANIM_FRAME_COUNT = 10;
const float IceMelt::ANIM_FRAME_TIME = 0.1f;

IceMelt::~IceMelt() {
    if (m_pAnimAction) {
        m_pAnimAction->release();
        m_pAnimAction = nullptr;
    }
}

void IceMelt::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    // Neither pushed, falling nor colliding: only its weld moves it.
    m_bCanBeBlown = false;
    SetGravityScale(0.f);
    ResetFilterContact(0);
    CreateIceMeltAction();
    if (m_pSprite && m_pAnimAction) m_pSprite->runAction(m_pAnimAction);
    m_bCanBeStuck = false;
    m_strItemName = ICEMELT_TYPE;
}

void IceMelt::CreateIceMeltAction() {
    if (m_pAnimAction) return;
    VisioElement::CreateAnimationAction(ANIM_FRAME_COUNT, ANIM_BASE, ANIM_FRAME_TIME, false, &m_pAnimAction);
    if (m_pAnimAction) m_pAnimAction->retain();
}

// The picture follows the body, which the weld turns with the block.
void IceMelt::Update(float dt) {
    GameItem::Update(dt);
}
