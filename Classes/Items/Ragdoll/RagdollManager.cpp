/*
 * Owns four pools of ragdolls, one per kind, and hands them out shot by shot. CreateRagdolls
 * builds the sprite batch, the orbit dots and the pools, and DestroyRagdolls takes them down.
 * ShootARagdoll picks a slot, takes the ragdoll with that index from the pool of the cannon's
 * kind, parks the one that held the slot and fires. s_ActiveRagdolls only borrows pointers to the
 * ragdolls last fired from the slots. DrawOrbit marks the flight with dots that are reused from
 * shot to shot.
 */
#include "RagdollManager.h"

#include <algorithm>
#include <cmath>

#include "AssertMessage.h"
#include "Cannon.h"
#include "FireRagdoll.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "HeavyRagdoll.h"
#include "IceRagdoll.h"
#include "NormalRagdoll.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

std::vector<Ragdoll*> RagdollManager::s_NormalRagdolls;
std::vector<Ragdoll*> RagdollManager::s_FireRagdolls;
std::vector<Ragdoll*> RagdollManager::s_IceRagdolls;
std::vector<Ragdoll*> RagdollManager::s_HeavyRagdolls;
std::vector<Ragdoll*> RagdollManager::s_ActiveRagdolls;
int RagdollManager::s_nCurrentRagdollIndex = 0;
std::vector<engine::Sprite*> RagdollManager::s_OrbitPoints;
int RagdollManager::s_CurrentOrbitPointIdx = 0;
engine::Vec2 RagdollManager::s_OrbitResetPosition(-5500.f, -5500.f);
GameLayer* RagdollManager::s_ptrGameLayer = nullptr;
engine::SpriteBatchNode* RagdollManager::s_ptrRagdollBatchNode = nullptr;

namespace {

const char* const RAGDOLL_SHEET = "GameItems/Common/Common1.png";
const char* const ORBIT_POINT_FRAME = "OrbitPoint.png";
// A new dot once the chest is this far from the last one along either axis, points.
const float ORBIT_POINT_SPACING = 20.f;
// The dots repeat large, medium, small.
const float ORBIT_POINT_SCALES[3] = {1.0f, 0.73f, 0.45f};

template <typename Kind>
void FillPool(std::vector<Ragdoll*>& pool, engine::Layer* layer) {
    // A pool that is already filled is kept, so calling CreateRagdolls again builds nothing twice.
    if (!pool.empty()) return;
    PropMap empty;
    for (int i = 0; i < RagdollManager::POOL_SIZE; ++i) {
        Ragdoll* ragdoll = new Kind();
        // The parts read the kind's layout while they are built.
        ragdoll->InitDataForRagdollType();
        // The index equals the ragdoll's place in its pool and is set before Init runs.
        ragdoll->m_nRagdollIndex = i;
        ragdoll->Init(empty, layer);
        ragdoll->Reset();
        pool.push_back(ragdoll);
    }
}

void EmptyPool(std::vector<Ragdoll*>& pool) {
    std::vector<Ragdoll*> ragdolls;
    // The pool is emptied before the first delete, so code that runs during a destructor finds no
    // half-deleted list in it.
    ragdolls.swap(pool);
    for (Ragdoll* ragdoll : ragdolls) delete ragdoll;
}

}  // namespace

void RagdollManager::CreateRagdolls(engine::Layer* layer) {
    s_ptrGameLayer = dynamic_cast<GameLayer*>(layer);
    // The batch has to exist before the dots and pools are made: RagdollPart::Init puts its sprite
    // there and falls back to the layer without it, and the dots would get no parent at all.
    if (s_ptrRagdollBatchNode == nullptr) {
        s_ptrRagdollBatchNode = engine::SpriteBatchNode::create(RAGDOLL_SHEET, RAGDOLL_BATCH_CAPACITY);
        s_ptrRagdollBatchNode->retain();
        if (layer) layer->addChild(s_ptrRagdollBatchNode, GameConstants::RAGDOLL_HEAD_ZORDER);
    }
    CreateOrbitPoints();
    FillPool<NormalRagdoll>(s_NormalRagdolls, layer);
    FillPool<FireRagdoll>(s_FireRagdolls, layer);
    FillPool<HeavyRagdoll>(s_HeavyRagdolls, layer);
    FillPool<IceRagdoll>(s_IceRagdolls, layer);
    if (s_ActiveRagdolls.empty()) s_ActiveRagdolls.assign(POOL_SIZE, nullptr);
}

void RagdollManager::DestroyRagdolls() {
    DestroyOrbitPoints();
    EmptyPool(s_NormalRagdolls);
    EmptyPool(s_FireRagdolls);
    EmptyPool(s_IceRagdolls);
    EmptyPool(s_HeavyRagdolls);
    // These pointers are borrowed from the pools emptied above, so they are dropped, not deleted.
    s_ActiveRagdolls.clear();
    // Ragdolls built afresh start from slot 0 again, so a level played in a new scene moves alike
    // whatever was played before it.
    s_nCurrentRagdollIndex = 0;
    // The batch goes last, after the dots and the ragdolls whose sprites are its children.
    if (s_ptrRagdollBatchNode) {
        s_ptrRagdollBatchNode->removeAllChildrenWithCleanup(true);
        s_ptrRagdollBatchNode->removeFromParentAndCleanup(true);
        s_ptrRagdollBatchNode->release();
        s_ptrRagdollBatchNode = nullptr;
    }
    s_ptrGameLayer = nullptr;
}

void RagdollManager::ResetAllRagdolls() {
    for (Ragdoll* ragdoll : s_ActiveRagdolls)
        if (ragdoll) ragdoll->Reset();
    // Parked ragdolls too: nothing of the last level's holes survives into the new one.
    ResetActiveRagdollBlackHoles();
    ResetOrbitPoints();
}

bool RagdollManager::ShootARagdoll(engine::Vec2 aim) {
    ResetOrbitPoints();
    // Only the new ragdoll lays dots.
    for (Ragdoll* ragdoll : s_ActiveRagdolls)
        if (ragdoll) ragdoll->m_bDrawOrbit = false;
    if (static_cast<int>(s_ActiveRagdolls.size()) < POOL_SIZE) {
        engine::logError("RagdollManager: no ragdolls were made for this level; nothing is fired");
        return false;
    }
    const int index = CalcNextRagdollIdx();
    Ragdoll* ragdoll = GetNewRagdoll(index);
    if (ragdoll == nullptr) return false;
    // Stored only once a ragdoll has been found, so a failed shot does not move on to the next
    // slot.
    s_nCurrentRagdollIndex = index;
    // All kinds share the slots, so this may be the very ragdoll about to be fired or one of
    // another kind. It is parked before its entry is overwritten; otherwise it could stay in the
    // level with no slot pointing at it.
    if (Ragdoll* previous = s_ActiveRagdolls[index]) {
        // Its sprites follow the parked bodies at once.
        previous->Reset();
        previous->Update(0.f);
    }
    // Comes before Shoot, so that it can't end an effect that belongs to the new shot.
    ResetActiveRagdollBlackHoles();
    ragdoll->Shoot(aim);
    s_ActiveRagdolls[index] = ragdoll;
    return true;
}

int RagdollManager::CalcNextRagdollIdx() {
    const int slots = static_cast<int>(s_ActiveRagdolls.size());
    if (slots == 0) return 0;
    const int c = s_nCurrentRagdollIndex;
    // A free slot first: empty, or its ragdoll has left the level (a parked one always has).
    for (int k = 1; k <= 6; ++k) {
        const int slot = (c + k) % slots;
        Ragdoll* ragdoll = s_ActiveRagdolls[slot];
        if (ragdoll == nullptr || ragdoll->IsOutOfView()) return slot;
    }
    // All in play: the oldest after the current one, unless a bubble holds it or it carries a power-up.
    for (int k = 0; k <= 5; ++k) {
        // Visits the same slots in the same order as the first loop. None of them can be null
        // here, since that loop would have returned it.
        const int slot = (c + k + 1) % slots;
        Ragdoll* ragdoll = s_ActiveRagdolls[slot];
        if (!ragdoll->m_bIsInBubble && !ragdoll->m_bIsBlackHole && !ragdoll->m_bIsPenetrate) return slot;
    }
    // The slots looked at are all held by a bubble or a power-up. Slot 0 is taken all the same,
    // and ShootARagdoll resets its ragdoll.
    return 0;
}

Ragdoll* RagdollManager::GetNewRagdoll(int index) {
    Cannon* cannon = Cannon::GetActiveCannon();
    if (cannon == nullptr) {
        engine::logError("RagdollManager: no active cannon; nothing is fired");
        return nullptr;
    }
    std::vector<Ragdoll*>* pool = nullptr;
    switch (cannon->m_nRagdollKind) {
        case RAGDOLL_KIND_NORMAL:
            pool = &s_NormalRagdolls;
            break;
        case RAGDOLL_KIND_FIRE:
            pool = &s_FireRagdolls;
            break;
        case RAGDOLL_KIND_HEAVY:
            pool = &s_HeavyRagdolls;
            break;
        case RAGDOLL_KIND_ICE:
            pool = &s_IceRagdolls;
            break;
        default:
            ShowAssertMessage("jni/../../Classes/Items/Ragdoll/RagdollManager", "GetNewRagdoll", 192);
            return nullptr;
    }
    // The index was chosen from the active slots, not from this pool, so it is checked against the
    // pool here. Null makes ShootARagdoll return false without firing.
    if (index < 0 || index >= static_cast<int>(pool->size()) || (*pool)[index] == nullptr) {
        engine::logError("RagdollManager: kind %d has no ragdoll %d; nothing is fired",
                         cannon->m_nRagdollKind, index);
        return nullptr;
    }
    return (*pool)[index];
}

void RagdollManager::ResetActiveRagdollBlackHoles() {
    for (Ragdoll* ragdoll : s_ActiveRagdolls)
        if (ragdoll) ragdoll->BlackHoleEffectFinished();
}

// Unlike ResetActiveRagdollBlackHoles, leaves holes that are still waiting, opening or closing
// alone.
void RagdollManager::FinishClosedBlackHoles() {
    for (Ragdoll* ragdoll : s_ActiveRagdolls)
        if (ragdoll && ragdoll->HasClosedBlackHole()) ragdoll->BlackHoleEffectFinished();
}

void RagdollManager::CreateOrbitPoints() {
    if (!s_OrbitPoints.empty()) return;
    s_OrbitPoints.reserve(ORBIT_POINT_AMOUNT);
    for (int i = 0; i < ORBIT_POINT_AMOUNT; ++i) {
        engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(ORBIT_POINT_FRAME);
        dot->retain();
        if (s_ptrRagdollBatchNode) s_ptrRagdollBatchNode->addChild(dot, GameConstants::ORBIT_POINTS_ZORDER);
        // Dots are not hidden by visibility: unused ones wait at s_OrbitResetPosition until
        // DrawOrbit places them, and ResetOrbitPoints sends them back there.
        dot->setPosition(s_OrbitResetPosition);
        s_OrbitPoints.push_back(dot);
    }
    s_CurrentOrbitPointIdx = 0;
}

void RagdollManager::DestroyOrbitPoints() {
    const size_t count = std::min(s_OrbitPoints.size(), static_cast<size_t>(ORBIT_POINT_AMOUNT));
    for (size_t i = 0; i < count; ++i) {
        s_OrbitPoints[i]->removeFromParentAndCleanup(true);
        s_OrbitPoints[i]->release();
    }
    s_OrbitPoints.clear();
    s_CurrentOrbitPointIdx = 0;
}

void RagdollManager::ResetOrbitPoints() {
    for (engine::Sprite* dot : s_OrbitPoints) dot->setPosition(s_OrbitResetPosition);
    s_CurrentOrbitPointIdx = 0;
}

void RagdollManager::DrawOrbit(Ragdoll* ragdoll) {
    if (ragdoll == nullptr || ragdoll->m_pChest == nullptr || ragdoll->m_pChest->m_pSprite == nullptr) return;
    const int count = static_cast<int>(s_OrbitPoints.size());
    if (count == 0) return;
    int index = std::min(s_CurrentOrbitPointIdx, count - 1);
    const engine::Vec2 p = ragdoll->m_pChest->m_pSprite->getPosition();
    // The first dot after a reset is laid at once; later ones are measured against the dot before
    // them.
    if (index > 0) {
        const engine::Vec2 q = s_OrbitPoints[index - 1]->getPosition();
        // Both offsets must be under the spacing for the dot to be skipped: (15, 15) lays nothing,
        // while (20, 0) lays a dot.
        if (std::fabs(q.x - p.x) < ORBIT_POINT_SPACING && std::fabs(q.y - p.y) < ORBIT_POINT_SPACING) return;
    }
    engine::Sprite* dot = s_OrbitPoints[index];
    dot->setPosition(p);
    // Indices 0, 1, 2, 3 give the scales 1.0, 0.73, 0.45 and 1.0 again.
    dot->setScale(ORBIT_POINT_SCALES[index % 3]);
    // The last dot keeps jumping to the ragdoll; no dot is added beyond the hundredth.
    if (index < count - 1) ++index;
    s_CurrentOrbitPointIdx = index;
}
