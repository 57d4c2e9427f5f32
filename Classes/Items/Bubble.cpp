/*
 * Floats a round body that can hold one item. Contacts leave marks, and Update turns them into
 * Capture and Blast, because Box2D does not allow bodies to be moved or joints to be made during
 * its step. An item held from the start is tied in by CreateJointForContainedItem instead, which
 * needs the level's items to be registered first. The held item is a plain pointer not owned here,
 * so Capture and Blast reach it through HeldItem, which confirms that it still exists.
 */
#include "Bubble.h"

#include "GameLayer.h"
#include "LevelProblem.h"
#include "PropReader.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "SoundManager.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

const std::string Bubble::BUBBLE_TYPE = "Bubble";
const std::string Bubble::BUBBLE_EXPLODE = "BubbleExplode";
const float Bubble::DEFAULT_GRAVITY_SCALE = -0.04f;
const int Bubble::BLAST_FRAME_COUNT = 5;
const float Bubble::BLAST_FRAME_TIME = 0.075f;

namespace {
const float RAD_TO_DEG = 57.29578f;
}

Bubble::Bubble() {
    VisioElement::CreateAnimationAction(BLAST_FRAME_COUNT, BUBBLE_EXPLODE, BLAST_FRAME_TIME, false,
                                        &m_pBlastAction);
    if (m_pBlastAction) m_pBlastAction->retain();
}

Bubble::~Bubble() {
    if (m_pBlastAction) {
        m_pBlastAction->release();
        m_pBlastAction = nullptr;
    }
}

void Bubble::Init(PropMap& props, engine::Layer* layer) {
    // Always round, whatever the level says.
    props["ItemShape"] = "Circle";
    GameItem::Init(props, layer);
    float scale = DEFAULT_GRAVITY_SCALE;
    const bool hasScale = PropReader::Float(props, "ItemGravityScale", m_strItemName, scale);
    // Kept even for an empty bubble, whose body gets 0 for now; Capture applies this value once
    // there is something to lift.
    m_fGravityScale = hasScale ? scale : DEFAULT_GRAVITY_SCALE;
    if (m_pBody == nullptr) return;
    if (m_bIsEmpty)
        m_pBody->SetGravityScale(0.f);  // an empty bubble hangs in the air
    else if (hasScale)
        m_pBody->SetGravityScale(m_fGravityScale);
}

void Bubble::Update(float dt) {
    if (m_bIsDismissed) {
        m_bShouldBeDestroyed = true;
        return;
    }
    if (m_pBody) {
        // A velocity of (2, -1) becomes (2, 0) for a full bubble and (0, 0) for an empty one.
        b2Vec2 v = m_pBody->GetLinearVelocity();
        if (v.y < 0.f) {
            // A bubble never sinks; an empty one that starts to sink stops dead.
            v.y = 0.f;
            if (m_bIsEmpty) v.x = 0.f;
            m_pBody->SetLinearVelocity(v);
        }
    }
    GameItem::Update(dt);
    // The body may turn, but the picture stays upright.
    if (m_pSprite) m_pSprite->setRotation(0.f);
    if (IsBlastDone()) m_bShouldBeDestroyed = true;
    // Capture comes before Blast, so when both marks are set in one update the item is caught and
    // then released by the burst.
    if (m_bShouldCapture && m_bIsEmpty) Capture();
    if (m_bShouldBlast) Blast();
}

bool Bubble::IsBlastDone() const {
    return m_bBlastRun && m_pBlastAction && m_pBlastAction->isDone();
}

void Bubble::Capture() {
    GameItem* held = HeldItem();
    m_bShouldCapture = false;
    if (held == nullptr || m_pBody == nullptr) {
        m_pContainedItem = nullptr;
        return;
    }
    // The item is moved onto the bubble before the joints are made, so that they hold it at the
    // bubble's position. Ragdolls take the angle in degrees and Box2D bodies in radians: 1.5708
    // here becomes about 90 for a ragdoll.
    const b2Vec2 at = m_pBody->GetPosition();
    const float angle = m_pBody->GetAngle();
    if (Ragdoll* ragdoll = dynamic_cast<Ragdoll*>(held))
        ragdoll->SetInitTransform(at.x, at.y, angle * RAD_TO_DEG);
    else if (held->m_pBody)
        held->m_pBody->SetTransform(at, angle);
    held->CreateJointsForBubble(this);
    m_bIsEmpty = false;
    m_pBody->SetGravityScale(m_fGravityScale);
}

void Bubble::Blast() {
    m_bHasBlasted = true;
    m_bShouldBlast = false;
    if (m_pSprite && m_pBlastAction) {
        m_pSprite->runAction(m_pBlastAction);
        m_bBlastRun = true;
    }
    SoundManager::Instance()->playSound(SoundManager::SOUND_BUBBLE);
    // The item gets its normal weight back at once, while the bubble itself stays for its
    // animation of about 5 * 0.075 = 0.375 s.
    if (GameItem* held = HeldItem()) {
        held->m_bIsInBubble = false;
        held->SetGravityScale(1.f);
    }
}

GameItem* Bubble::HeldItem() const {
    if (m_pContainedItem == nullptr) return nullptr;
    // Compared by address only: the item may have been deleted since it was caught.
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls)
        if (ragdoll && static_cast<GameItem*>(ragdoll) == m_pContainedItem) return m_pContainedItem;
    for (const auto& entry : GameLayer::s_GameItems)
        if (entry.second && static_cast<VisioElement*>(m_pContainedItem) == entry.second)
            return m_pContainedItem;
    return nullptr;
}

void Bubble::CreateJointForContainedItem() {
    if (m_strContainedItemName.empty()) return;
    // The name is copied and cleared first, so a second call returns at once and neither ties the
    // item in twice nor reports the problem again.
    const std::string heldName = m_strContainedItemName;
    m_strContainedItemName.clear();
    auto it = GameLayer::s_GameItems.find(heldName);
    GameItem* held = it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    if (held == nullptr || held == this || held->m_pBody == nullptr || m_pBody == nullptr) {
        // Nothing to hold: the bubble is an empty one, hanging in the air until it catches something.
        ReportLevelProblem(m_strItemName, "holds \"%s\", which is not an item of this level; it is empty",
                           heldName.c_str());
        m_bIsEmpty = true;
        if (m_pBody) {
            m_pBody->SetGravityScale(0.f);
            m_pBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
        }
        return;
    }
    // The held item weighs nothing while inside, so the bubble's own gravity scale decides how the
    // pair moves; Blast sets it back to 1.
    held->m_pBody->SetGravityScale(0.f);
    m_pContainedItem = held;
    held->m_bIsInBubble = true;
    held->CreateJointsForBubble(this);
}
