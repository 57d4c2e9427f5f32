/*
 * Moves a glow to the chest of the parent ragdoll at each update and lays sparks behind it. Init
 * creates a fixed set of hidden sparks, which Update reuses in turn, so it creates no sprites
 * during the flight. When the chest can't be found, the body isn't moved to it and no new spark is
 * laid, but the glow keeps pulsing and the sparks already shown fade out.
 */
#include "RagdollPenetrateAnim.h"

#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "Ragdoll.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string RagdollPenetrateAnim::RAGDOLL_PENETRATE_ANIM_TYPE = "RgdPenetrateAnim";
const float RagdollPenetrateAnim::TRAIL_SPACING = 14.f;
const float RagdollPenetrateAnim::TRAIL_FADE = 420.f;
const float RagdollPenetrateAnim::GLOW_SPIN = 90.f;

namespace {
const char* const SPARK_FRAME = "PenetrateTrail.png";
const float SPARK_START_OPACITY = 230.f;
const float SPARK_START_SCALE = 1.f;
const float SPARK_SHRINK = 1.6f;  // of the scale, per second
const float PULSE_SIZE = 0.12f;
const float PULSE_RATE = 11.f;  // radians per second
}  // namespace

RagdollPenetrateAnim::RagdollPenetrateAnim()
    : m_nNextSpark(0), m_fTime(0.f), m_fSpin(0.f), m_bHasSpark(false) {}

RagdollPenetrateAnim::~RagdollPenetrateAnim() {
    for (engine::Sprite* spark : m_Trail) {
        spark->removeFromParentAndCleanup(true);
        spark->release();
    }
    m_Trail.clear();
    GameLayer::destroyJointsByBody(m_pBody);
}

void RagdollPenetrateAnim::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    SetGravityScale(0.f);
    ResetFilterContact(0);
    m_bCanBeStuck = false;
    m_bCanBeBlown = false;
    m_strItemName = RAGDOLL_PENETRATE_ANIM_TYPE;
    m_Trail.reserve(TRAIL_LENGTH);
    for (int i = 0; i < TRAIL_LENGTH; ++i) {
        engine::Sprite* spark = engine::Sprite::createWithSpriteFrameName(SPARK_FRAME);
        spark->retain();
        spark->setVisible(false);
        spark->setOpacity(0);
        if (layer) layer->addChild(spark, GameConstants::RAGDOLL_PENETRATE_ZORDER - 1);
        m_Trail.push_back(spark);
    }
}

bool RagdollPenetrateAnim::ChestPosition(engine::Vec2& out) const {
    const Ragdoll* ragdoll = dynamic_cast<const Ragdoll*>(m_pParentGameItem);
    if (ragdoll == nullptr || ragdoll->m_pChest == nullptr || ragdoll->m_pChest->m_pBody == nullptr)
        return false;
    const b2Vec2 p = ragdoll->m_pChest->m_pBody->GetWorldCenter();
    if (!p.IsValid()) return false;
    out = engine::Vec2(p.x * GameConstants::PTM_RATIO, p.y * GameConstants::PTM_RATIO);
    return true;
}

void RagdollPenetrateAnim::Update(float dt) {
    engine::Vec2 chest;
    const bool following = ChestPosition(chest);
    if (following && m_pBody) {
        // Done before GameItem::Update, so the base update already finds the body at the chest
        // position read above. The zero velocity keeps the physics step from carrying the body
        // away from there.
        m_pBody->SetTransform(b2Vec2(chest.x / GameConstants::PTM_RATIO, chest.y / GameConstants::PTM_RATIO),
                              0.f);
        m_pBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
    }
    GameItem::Update(dt);
    m_fTime += dt;
    m_fSpin = std::fmod(m_fSpin + GLOW_SPIN * dt, 360.f);
    if (m_pSprite) {
        // The scale swings between 0.88 and 1.12, with one full pulse in about 0.57 seconds (2 pi
        // / 11).
        m_pSprite->setScale(1.f + PULSE_SIZE * std::sin(m_fTime * PULSE_RATE));
        m_pSprite->setRotation(m_fSpin);
    }

    for (engine::Sprite* spark : m_Trail) {
        if (!spark->isVisible()) continue;
        // Starting from 230, a loss of 420 per second hides a spark after about 0.55 seconds.
        const float opacity = spark->getOpacity() - TRAIL_FADE * dt;
        if (opacity <= 0.f) {
            spark->setVisible(false);
            continue;
        }
        spark->setOpacity(static_cast<uint8_t>(opacity));
        spark->setScale(std::fmax(0.f, spark->getScaleX() * (1.f - SPARK_SHRINK * dt)));
    }
    if (!following || m_Trail.empty()) return;
    // The first spark is laid at once. At most one is laid per update, so a chest that covers more
    // than 14 points per update leaves wider gaps.
    if (m_bHasSpark && chest.distance(m_LastSpark) < TRAIL_SPACING) return;
    // The index runs from 0 to 9 and back to 0, so the oldest spark is taken over even if it is
    // still fading.
    engine::Sprite* spark = m_Trail[m_nNextSpark];
    m_nNextSpark = (m_nNextSpark + 1) % static_cast<int>(m_Trail.size());
    spark->setPosition(chest);
    spark->setOpacity(static_cast<uint8_t>(SPARK_START_OPACITY));
    spark->setScale(SPARK_START_SCALE);
    spark->setRotation(m_fSpin);
    spark->setVisible(true);
    m_LastSpark = chest;
    m_bHasSpark = true;
}
