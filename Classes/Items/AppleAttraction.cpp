/*
 * Shows the attraction as two rings that follow the body's sprite and shrink in turn, each
 * restarting the other. Init creates them at scales 1 and 0, and Update moves them, steps their
 * scales and now and then plays the hum. The object holds its own reference to both rings besides
 * the layer's, so the destructor has to undo both.
 */
#include "AppleAttraction.h"

#include <algorithm>
#include <cstdlib>

#include "GameConstants.h"
#include "GameLayer.h"
#include "SoundManager.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string AppleAttraction::APPLE_ATTRACTION_TYPE = "AppleAttraction";
const float AppleAttraction::DISAPPEARING_TIME = 1.5f;
const float AppleAttraction::MIN_SOUND_INTERVAL = 1.5f;

namespace {
const char* const RING_FRAME = "AttractionCircle.png";
// A ring counts as gone below this scale; the other ring restarts once one is down to RESTART_SCALE.
const float GONE_SCALE = 0.05f;
const float RESTART_SCALE = 0.55f;
// The hum plays in about one of five intervals.
const float SOUND_CHANCE_ABOVE = 0.8f;

// lrand48 yields 0 to 2^31 - 1, so dividing by 2^31 spreads the result evenly between 0 and 1.
float RandomFraction() {
    return static_cast<float>(lrand48() / 2147483648.0);
}
}  // namespace

AppleAttraction::AppleAttraction() : m_pCircleA(nullptr), m_pCircleB(nullptr), m_fSoundTimer(0.f) {}

AppleAttraction::~AppleAttraction() {
    // Loops over the addresses of the members so that the members themselves end up null.
    for (engine::Sprite** ring : {&m_pCircleA, &m_pCircleB}) {
        if (*ring == nullptr) continue;
        (*ring)->removeFromParentAndCleanup(true);
        (*ring)->release();
        *ring = nullptr;
    }
    if (m_pBody) GameLayer::destroyJointsByBody(m_pBody);
}

void AppleAttraction::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bCanBeStuck = false;
    m_bCanBeBlown = false;
    SetGravityScale(0.f);
    // It collides with nothing.
    ResetFilterContact(0);
    // From here the name differs from the registry key, which also carries the apple's name. For
    // an apple named Apple_1 the key is Apple_1_AppleAttraction, and SetupAttraction, reading this
    // name after Init, calls the weld Apple_1_AppleAttraction_AppleAttractionJoint.
    m_strItemName = APPLE_ATTRACTION_TYPE;
    m_pCircleA = engine::Sprite::createWithSpriteFrameName(RING_FRAME);
    m_pCircleB = engine::Sprite::createWithSpriteFrameName(RING_FRAME);
    m_pCircleA->retain();
    m_pCircleB->retain();
    m_pCircleA->setScale(1.f);
    m_pCircleB->setScale(0.f);
    if (m_pLayer) {
        m_pLayer->addChild(m_pCircleA, GameConstants::APPLE_ZORDER - 1);
        m_pLayer->addChild(m_pCircleB, GameConstants::APPLE_ZORDER - 1);
    }
}

void AppleAttraction::Update(float dt) {
    if (m_bIsDismissed) {
        m_bShouldBeDestroyed = true;
        return;
    }
    GameItem::Update(dt);
    m_fSoundTimer += dt;
    if (m_fSoundTimer > MIN_SOUND_INTERVAL) {
        if (RandomFraction() > SOUND_CHANCE_ABOVE)
            SoundManager::Instance()->playSound(SoundManager::SOUND_APPLE_ATTRACTION);
        // Reset whether or not the hum played, so the chance is drawn once per interval and not on
        // each update after it.
        m_fSoundTimer = 0.f;
    }
    if (m_pSprite == nullptr || m_pCircleA == nullptr || m_pCircleB == nullptr) return;
    for (engine::Sprite* ring : {m_pCircleA, m_pCircleB}) {
        ring->setPosition(m_pSprite->getPosition());
        ring->setRotation(m_pSprite->getRotation());
    }
    // The two rings pulse inward in turn.
    const float step = dt / DISAPPEARING_TIME;
    float a = m_pCircleA->getScale();
    float b = m_pCircleB->getScale();
    // Ring A shrinks from 1 to 0.55 in 0.45 * 1.5 = 0.675 s; then B, resting at 0, jumps to 1.
    // When A is down to 0.05, B is near 0.5, so A is set to 0 and restarted at 1 in the same
    // update. The tests for a resting ring need exactly 0, which the cut-off and the clamp below
    // provide.
    if (a <= GONE_SCALE)
        a = 0.f;
    else if (a <= RESTART_SCALE && b == 0.f)
        b = 1.f;
    if (b <= GONE_SCALE)
        b = 0.f;
    else if (b <= RESTART_SCALE && a == 0.f)
        a = 1.f;
    a = std::max(0.f, a - step);
    b = std::max(0.f, b - step);
    m_pCircleA->setScale(a);
    m_pCircleB->setScale(b);
}
