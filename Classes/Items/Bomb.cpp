/*
 * Carries a bomb from its mark to its removal. Something sets m_bShouldExplode, the next Update
 * runs Explode, and later updates wait for the animation, about 12 * 0.075 = 0.9 s, before marking
 * the bomb for destruction. Explode first frees and freezes the body, then sends the action and
 * hands the bomb to the items and ragdolls it may push.
 */
#include "Bomb.h"

#include "GameConstants.h"
#include "GameLayer.h"
#include "PropReader.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "SoundManager.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string Bomb::BOMB_TYPE = "Bomb";
const std::string Bomb::BOMB_EXPLODE = "BombExplode";
const float Bomb::BOMB_EXPLODE_SOUND_MIN_INTERVAL = 1.5f;
const int Bomb::EXPLODE_FRAME_COUNT = 12;
const float Bomb::EXPLODE_FRAME_TIME = 0.075f;

Bomb::~Bomb() {
    if (m_pExplodeAction) {
        if (m_pSprite) m_pSprite->stopAction(m_pExplodeAction);
        m_pExplodeAction->release();
        m_pExplodeAction = nullptr;
    }
}

void Bomb::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_strAction = PropReader::Text(props, "ItemAction");
    m_strActionTarget = PropReader::Text(props, "ItemActionTarget");
    if (m_pBody) m_pBody->SetFixedRotation(true);
    m_bShouldExplode = false;
    // Absent or unusable numbers push nothing.
    m_fPower = PropReader::FloatOr(props, "Power", m_strItemName, 0.f);
    m_fRadius = PropReader::FloatOr(props, "Radius", m_strItemName, 0.f);
    VisioElement::CreateAnimationAction(EXPLODE_FRAME_COUNT, BOMB_EXPLODE, EXPLODE_FRAME_TIME, false,
                                        &m_pExplodeAction);
    if (m_pExplodeAction) m_pExplodeAction->retain();
}

void Bomb::Update(float dt) {
    GameItem::Update(dt);
    // Box2D forbids removing joints and changing body types during its step, so code running
    // inside a contact can only leave the mark and let the update explode the bomb.
    if (m_bShouldExplode) {
        Explode();
        // Cleared after Explode, so a mark set on this bomb during its own explosion is dropped
        // and does not fire it again.
        m_bShouldExplode = false;
        m_bHasExploded = true;
    }
    if (m_bHasExploded && IsExplosionDone()) m_bShouldBeDestroyed = true;
}

bool Bomb::IsExplosionDone() const {
    return m_bExplosionRun && m_pExplodeAction && m_pExplodeAction->isDone();
}

void Bomb::Explode() {
    RemoveJointOnItem();
    // Static before the impulses go out: Box2D ignores impulses on static bodies, so the bomb does
    // not throw itself when the registry loop reaches it.
    SetBodyType(b2_staticBody);
    ResetFilterContact(0);
    // The time is shared by the bombs. If two explode in the same update, the first plays the
    // sound and sets it to 0, and the second stays silent but still pushes.
    if (GameLayer::s_fNotBombExplodeTime > BOMB_EXPLODE_SOUND_MIN_INTERVAL) {
        SoundManager::Instance()->playSound(SoundManager::SOUND_BOMB);
        GameLayer::s_fNotBombExplodeTime = 0.f;
    }
    TriggerAction(m_strAction, m_strActionTarget);
    ApplyImpluseToGameItems();

    if (m_pSprite) {
        // The dust is drawn over everything of the level: out of the item sheet's batch, onto the layer.
        engine::Node* parent = m_pSprite->getParent();
        if (m_pLayer && parent && parent != m_pLayer) {
            m_pSprite->removeFromParentAndCleanup(false);
            m_pLayer->addChild(m_pSprite, GameConstants::BOMB_DUST_ZORDER);
            // The sprite has left the batch, so the bomb must not go on treating it as a member.
            m_pBatchNode = nullptr;
        } else if (parent) {
            parent->reorderChild(m_pSprite, GameConstants::BOMB_DUST_ZORDER);
        }
        if (m_pExplodeAction) {
            m_pSprite->runAction(m_pExplodeAction);
            m_bExplosionRun = true;
        }
    }
}

void Bomb::ApplyImpluseToGameItems() {
    // Registry entries that are not GameItems are skipped. No distance is tested here; the bomb is
    // passed along with its power and radius.
    for (auto& entry : GameLayer::s_GameItems)
        if (GameItem* item = dynamic_cast<GameItem*>(entry.second)) item->ApplyBombImpluse(this);
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls) {
        // Ragdolls that are penetrating, belong to a black hole or have a disabled chest body are
        // left alone.
        if (ragdoll == nullptr || ragdoll->m_bIsPenetrate || ragdoll->m_bIsBlackHole) continue;
        if (ragdoll->m_pChest == nullptr || ragdoll->m_pChest->m_pBody == nullptr ||
            !ragdoll->m_pChest->m_pBody->IsEnabled())
            continue;
        ragdoll->ApplyBombImpluse(this);
    }
}
