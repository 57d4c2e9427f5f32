/*
 * Plays the opening and closing of a ragdoll's black hole as a small state machine. Init leaves
 * the item waiting, with its circle at scale 1 and its stones hidden. ShowRealBlackHole starts the
 * opening, and from then on Update drives the scale of the sprites until m_bIsFinished is set.
 * After that Update does nothing more, so the owner has to poll the flag and delete the item.
 */
#include "RagdollBlackHole.h"

#include "GameConstants.h"
#include "GameLayer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string RagdollBlackHole::RAGDOLL_BLACK_HOLE_TYPE = "RgdBlackHole";
const float RagdollBlackHole::MAX_SCALE = 1.5f;
const float RagdollBlackHole::DISAPPEARING_TIME = GameItem::DISAPPEARING_TIME_IN_BLACKHOLE + 0.2f;
const float RagdollBlackHole::GROWTH_PER_FRAME = 1.1f;
const float RagdollBlackHole::STONES_SPIN = 50.f;
const float RagdollBlackHole::VANISH_SCALE = 0.05f;

namespace {
const char* const STONES_FRAME = "Stones.png";
}

RagdollBlackHole::RagdollBlackHole()
    : m_pStonesSprite(nullptr),
      m_nHoleState(HOLE_WAITING),
      m_fCircleScale(1.f),
      m_bIsFinished(false),
      m_fDisappearTimer(0.f) {}

RagdollBlackHole::~RagdollBlackHole() {
    if (m_pStonesSprite) {
        m_pStonesSprite->removeFromParentAndCleanup(true);
        m_pStonesSprite->release();
        m_pStonesSprite = nullptr;
    }
    GameLayer::destroyJointsByBody(m_pBody);
}

void RagdollBlackHole::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bCanBeStuck = false;
    m_bCanBeBlown = false;
    m_nHoleState = HOLE_WAITING;
    m_fCircleScale = 1.f;
    SetGravityScale(0.f);
    ResetFilterContact(0);
    if (m_pSprite) m_pSprite->setScale(m_fCircleScale);
    // Not a ragdoll part for the contact rules or the play layer.
    m_strItemName = RAGDOLL_BLACK_HOLE_TYPE;
    m_pStonesSprite = engine::Sprite::createWithSpriteFrameName(STONES_FRAME);
    // Paired with the release in the destructor: the pointer stays valid even when no layer takes
    // the sprite as a child.
    m_pStonesSprite->retain();
    m_pStonesSprite->setVisible(false);
    if (layer) layer->addChild(m_pStonesSprite, GameConstants::RAGDOLL_BLACKHOLE_STONES_ZORDER);
}

void RagdollBlackHole::ShowRealBlackHole() {
    m_nHoleState = HOLE_OPENING;
}

void RagdollBlackHole::Update(float dt) {
    if (m_bIsFinished) return;
    GameItem::Update(dt);
    if (m_pSprite == nullptr) return;
    if (m_nHoleState == HOLE_OPENING) {
        // Growth is per update, not per second. From scale 1 the circle passes 1.1, 1.21, 1.331
        // and 1.4641 and reaches about 1.61 at the fifth update; the sixth finds it above
        // MAX_SCALE and starts the closing.
        if (m_pSprite->getScaleX() < MAX_SCALE) {
            m_pSprite->setScale(m_pSprite->getScaleX() * GROWTH_PER_FRAME);
        } else {
            m_nHoleState = HOLE_CLOSING;
            if (m_pStonesSprite && m_pBody) {
                const b2Vec2 p = m_pBody->GetPosition();
                m_pStonesSprite->setPosition(
                    engine::Vec2(p.x * GameConstants::PTM_RATIO, p.y * GameConstants::PTM_RATIO));
                m_pStonesSprite->setRotation(0.f);
                m_pStonesSprite->setScale(1.f);
                m_pStonesSprite->setVisible(true);
            }
        }
    } else if (m_nHoleState == HOLE_CLOSING) {
        m_fDisappearTimer += dt;
        // Falls linearly from 1 and drops below VANISH_SCALE once 95% of DISAPPEARING_TIME has
        // passed, so no zero or negative scale reaches setScale. The circle goes from about 1.61
        // to just under 1 at the first closing update.
        const float s = 1.f - m_fDisappearTimer / DISAPPEARING_TIME;
        if (s < VANISH_SCALE) {
            // Finished; the ragdoll's effect is ended by the play layer after this update.
            m_bIsFinished = true;
            m_pSprite->setVisible(false);
            if (m_pStonesSprite) m_pStonesSprite->setVisible(false);
            return;
        }
        if (m_pStonesSprite) {
            m_pStonesSprite->setScale(s);
            m_pStonesSprite->setRotation(m_pStonesSprite->getRotation() + STONES_SPIN * dt);
        }
        m_pSprite->setScale(s);
    }
}
