#include "MirrorWhiteLight.h"

#include "GameLayer.h"
#include "engine/Sprite.h"

const std::string MirrorWhiteLight::MIRROR_WHITE_LIGHT_TYPE = "MirrorWhiteLight";
const float MirrorWhiteLight::GROWTH_PER_FRAME = 0.5f;
const float MirrorWhiteLight::MAX_SCALE = 5.f;

MirrorWhiteLight::~MirrorWhiteLight() {
    GameLayer::destroyJointsByBody(m_pBody);
}

void MirrorWhiteLight::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    SetGravityScale(0.f);
    ResetFilterContact(0);
    m_bCanBeStuck = false;
    m_bCanBeBlown = false;
    m_bCanBeInBlackHole = false;
    // The registry keeps the board's flash name; the item itself is known by its kind.
    m_strItemName = MIRROR_WHITE_LIGHT_TYPE;
}

void MirrorWhiteLight::Update(float dt) {
    GameItem::Update(dt);
    if (m_pSprite == nullptr) {
        m_bShouldBeDestroyed = true;
        return;
    }
    // Per frame, not per second: the flash is over in the same number of frames at any rate.
    m_pSprite->setScale(m_pSprite->getScaleX() + GROWTH_PER_FRAME);
    if (m_pSprite->getScaleX() > MAX_SCALE) m_bShouldBeDestroyed = true;
}
