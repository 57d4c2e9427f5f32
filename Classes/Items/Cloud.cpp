/*
 * Runs an endless pair of opposite relative moves on the cloud's sprite, so each round ends where
 * the level placed the cloud.
 */
#include "Cloud.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

Cloud::~Cloud() {}

void Cloud::Init(PropMap& props, engine::Layer* layer) {
    VisioElement::Init(props, layer);
    if (m_pSprite == nullptr) return;
    m_pSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(DRIFT_TIME, engine::Vec2(-DRIFT_DISTANCE, 0.f)),
                                 engine::MoveBy::create(DRIFT_TIME, engine::Vec2(DRIFT_DISTANCE, 0.f)))));
}
