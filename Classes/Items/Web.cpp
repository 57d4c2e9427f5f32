/*
 * Catches bodies that move away from its centre within range, and burns when something hot comes
 * near. Unless the web is dismissed or in a black hole, Update walks the registered items and then
 * the active ragdolls, measuring in metres. IsLeavingTheCentre decides on a catch,
 * HandleGameItemInStickRange stops and welds the catch, and HandleGameItemInSetFireRange starts
 * the fire. The m_bIsStuckInWeb flag on the caught item keeps it from being welded twice.
 */
#include "Web.h"

#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "JointFactory.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

const std::string Web::WEB_TYPE = "Web";
const std::string Web::STICK_JOINT_SUFFIX = "_Stick_Joint";
const int Web::ANIM_FRAME_COUNT = 6;
const float Web::ANIM_FRAME_TIME = 0.1f;
const float Web::STICK_RANGE = 93.f / 32.f;

Web::Web() {
    // A web never sticks in a web.
    m_bCanBeStuck = false;
}

Web::~Web() {
    if (m_pAnimAction) {
        m_pAnimAction->release();
        m_pAnimAction = nullptr;
    }
}

// The base Init runs first, because the filter, the gravity scale and the range below work on its
// body and sprite.
void Web::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_pAnimAction = CreateAction();
    m_pAnimAction->retain();
    ResetFilterContact(0);  // the web collides with nothing
    if (m_pBody) m_pBody->SetGravityScale(0.f);
    // The range grows with the picture; a mirrored picture catches as far as an upright one.
    const float scale = m_pSprite ? std::fabs(m_pSprite->getScaleX()) : 1.f;
    // A scale of -2 gives 2.90625 * 2 = 5.8125 metres. A scale that is not finite counts as 1.
    m_fStickRange = STICK_RANGE * (std::isfinite(scale) ? scale : 1.f);
}

// With all six frames in the cache, one run lasts 6 * 0.1 = 0.6 s; a missing frame is skipped and
// shortens it. The speed factor of 1 leaves the time unchanged.
engine::Action* Web::CreateAction() {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(ANIM_FRAME_TIME);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= ANIM_FRAME_COUNT; ++i)
        if (engine::SpriteFrame* frame = cache->spriteFrameByName(WEB_TYPE + "_" + Utils::itoa(i) + ".png"))
            animation->addSpriteFrame(frame);
    return engine::Speed::create(engine::Animate::create(animation), 1.0f);
}

// Compares the distance now with the distance after dt at the present velocity. At 1 m from the
// centre and 3 m/s outwards, a dt of 0.02 gives 1.06 > 1, so the body is caught; flying inwards
// gives 0.94 and it is left alone. A resting body has equal distances and is not caught either.
bool Web::IsLeavingTheCentre(b2Body* body, float dt) const {
    const b2Vec2 centre = m_pBody->GetWorldCenter();
    const b2Vec2 at = body->GetWorldCenter();
    const float d = (at - centre).Length();
    const float next = (at + dt * body->GetLinearVelocity() - centre).Length();
    return m_fStickRange >= d && next > d;
}

void Web::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed || m_bIsInBlackHole || m_pBody == nullptr) return;

    const b2Vec2 centre = m_pBody->GetWorldCenter();
    // The handlers run inside this loop, so they must not remove the entry being visited from
    // s_GameItems.
    for (const auto& entry : GameLayer::s_GameItems) {
        GameItem* item = dynamic_cast<GameItem*>(entry.second);
        if (item == nullptr || item == this || item->m_pBody == nullptr ||
            item->m_pBody->GetType() != b2_dynamicBody)
            continue;
        if (item->m_bCanBeStuck && IsLeavingTheCentre(item->m_pBody, dt)) HandleGameItemInStickRange(item);
        const float d = (item->m_pBody->GetWorldCenter() - centre).Length();
        const float halfWidth =
            item->m_pSprite ? item->m_pSprite->getContentSize().width * 0.5f / GameConstants::PTM_RATIO : 0.f;
        // Tested for items that cannot be stuck or are not leaving as well. Half the picture's
        // width is added so that an item counts from its edge, not its middle.
        if (d <= m_fStickRange + halfWidth) HandleGameItemInSetFireRange(item);
    }

    // A ragdoll is judged by its chest alone, and it can set the web on fire only when it also
    // meets the catch condition.
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls) {
        if (ragdoll == nullptr || ragdoll->m_bIsPenetrate || ragdoll->m_bIsBlackHole) continue;
        b2Body* chest = ragdoll->m_pChest ? ragdoll->m_pChest->m_pBody : nullptr;
        if (chest == nullptr || !chest->IsEnabled()) continue;
        if (!IsLeavingTheCentre(chest, dt)) continue;
        HandleGameItemInStickRange(ragdoll);
        HandleGameItemInSetFireRange(ragdoll);
    }
}

void Web::HandleGameItemInStickRange(GameItem* item) {
    if (item == nullptr || item->m_bIsStuckInWeb) return;
    Ragdoll* ragdoll = dynamic_cast<Ragdoll*>(item);
    b2Body* held = ragdoll ? (ragdoll->m_pChest ? ragdoll->m_pChest->m_pBody : nullptr) : item->m_pBody;
    if (held == nullptr || m_pBody == nullptr) return;

    // One action object serves all catches, so it is not started again while still running. The
    // flag lets the first catch through, when the action has not yet run and so is not done.
    if (m_pSprite && m_pAnimAction && (!m_bHasPlayedAnim || m_pAnimAction->isDone())) {
        m_pSprite->runAction(m_pAnimAction);
        SoundManager::Instance()->playSound(SoundManager::SOUND_WEB);
        m_bHasPlayedAnim = true;
    }
    item->SetLinearVelocity(0.f, 0.f);
    if (ragdoll) {
        // Caught whole: no part collides any more and the trajectory dots stop.
        ragdoll->ResetFilterContact(0);
        ragdoll->m_bDrawOrbit = false;
    }
    // The joint name joins both items: "Web_1" holding "Ball_2" gives "Web_1_Ball_2_Stick_Joint".
    // The speed was cleared above so that the weld does not start by absorbing the flight.
    JointFactory::CreateItemWeld(m_pBody, held, held->GetWorldCenter(),
                                 m_strItemName + "_" + item->m_strItemName + STICK_JOINT_SUFFIX);
    item->m_bIsStuckInWeb = true;
}

void Web::HandleGameItemInSetFireRange(GameItem* item) {
    if (item == nullptr || m_bIsBurning) return;
    const Ragdoll* ragdoll = dynamic_cast<Ragdoll*>(item);
    const bool hot = ragdoll ? ragdoll->m_nRagdollKind == RAGDOLL_KIND_FIRE
                             : item->m_strItemName.find("Fire") != std::string::npos;
    if (hot) SetUpFire();
}
