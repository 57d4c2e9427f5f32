/*
 * Sets up a flame as a weightless item without collisions and loops its frames on the sprite. The
 * base class places the sprite each frame, and this class then only undoes the rotation.
 */
#include "Fire.h"

#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

const std::string Fire::FIRE_TYPE = "Fire";
const int Fire::ANIM_FRAME_COUNT = 5;
const float Fire::ANIM_FRAME_TIME = 0.2f;

Fire::~Fire() {
    if (m_pAnimAction) {
        m_pAnimAction->release();
        m_pAnimAction = nullptr;
    }
}

void Fire::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    // Neither pushed, falling nor colliding: only its weld moves it.
    m_bCanBeBlown = false;
    SetGravityScale(0.f);
    ResetFilterContact(0);
    CreateFireAction();
    if (m_pSprite && m_pAnimAction) m_pSprite->runAction(m_pAnimAction);
    m_bCanBeStuck = false;
    // Replaces the name given in the properties, and does so last, so the base Init still works
    // with the given one. All flames share this name afterwards.
    m_strItemName = FIRE_TYPE;
}

void Fire::CreateFireAction() {
    // A second call keeps the existing action; a new one would lose the reference retained below.
    if (m_pAnimAction) return;
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(ANIM_FRAME_TIME);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Fire_1.png to Fire_5.png, 0.2 s each, so 1 s a round; a frame not in the cache is left out
    // and shortens it.
    for (int i = 1; i <= ANIM_FRAME_COUNT; ++i)
        if (engine::SpriteFrame* frame = cache->spriteFrameByName(FIRE_TYPE + "_" + Utils::itoa(i) + ".png"))
            animation->addSpriteFrame(frame);
    engine::RepeatForever* forever = engine::RepeatForever::create(engine::Animate::create(animation));
    m_pAnimAction = engine::Speed::create(forever, 1.0f);
    m_pAnimAction->retain();
}

void Fire::Update(float dt) {
    // The base update copies the body's angle to the sprite, so the reset has to follow it.
    GameItem::Update(dt);
    // Flames burn upwards whatever the burning item does.
    if (m_pSprite) m_pSprite->setRotation(0.f);
}
