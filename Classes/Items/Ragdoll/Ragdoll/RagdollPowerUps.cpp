// The black-hole and penetrating power-ups of a shot.

#include "GameConstants.h"
#include "GameLayer.h"
#include "JointFactory.h"
#include "PenetrateDimming.h"
#include "Ragdoll.h"
#include "RagdollBlackHole.h"
#include "RagdollManager.h"
#include "RagdollPenetrateAnim.h"
#include "Utils.h"

namespace {

const char* const BLACK_HOLE_RESOURCE = "GameItems/Common/BlackHole/Circle.png";
const char* const PENETRATE_RESOURCE = "GameItems/Common/Penetrate/PenetrateGlow.png";

// The map of an effect item that rides on the chest: a tiny box, so that its picture, not its body,
// is what the player sees.
PropMap EffectProps(const Ragdoll& ragdoll, const b2Vec2& chestCentre, int zOrder, const std::string& name,
                    const char* resource, const char* bodyType, const char* density) {
    PropMap props;
    // The cast drops fractions: a chest at 102.9 points gives 102, so the effect starts less than
    // a point off the chest centre on each axis.
    props["x"] = Utils::itoa(static_cast<int>(chestCentre.x * GameConstants::PTM_RATIO));
    props["y"] = Utils::itoa(static_cast<int>(chestCentre.y * GameConstants::PTM_RATIO));
    props["angle"] = "0";
    props["width"] = "3";
    props["height"] = "3";
    props["ItemZOrder"] = Utils::itoa(zOrder);
    props["WidthScaleRatio"] = Utils::ftoa(ragdoll.m_fWidthScaleRatio);
    props["HeightScaleRatio"] = Utils::ftoa(ragdoll.m_fHeightScaleRatio);
    props["ItemName"] = name;
    props["ItemBodyType"] = bodyType;
    props["ItemResource"] = resource;
    props["ItemDensity"] = density;
    return props;
}

// Clears the ragdoll's pointer and takes the hole off the child list before the delete, so that
// neither is left pointing at a deleted object. Does nothing when there is no hole.
void DeleteHole(Ragdoll& ragdoll) {
    RagdollBlackHole* hole = ragdoll.m_pBlackHole;
    if (hole == nullptr) return;
    ragdoll.m_pBlackHole = nullptr;
    ragdoll.RemoveChildGameItem(hole);
    delete hole;
}

// Only compares addresses and never reads the item. Empty pool entries are skipped.
void ForgetIn(const std::vector<Ragdoll*>& pool, const GameItem* item) {
    for (Ragdoll* ragdoll : pool)
        if (ragdoll && ragdoll->m_pBlackHoleTriggerItem == item) ragdoll->m_pBlackHoleTriggerItem = nullptr;
}

}  // namespace

// Builds the hole at the chest centre and welds the two bodies together, so the hole flies with
// the figure and its Update never has to move it. Without a chest body or a world nothing changes.
void Ragdoll::SetUpBlackhole() {
    if (m_pChest == nullptr || m_pChest->m_pBody == nullptr || GameLayer::s_ptrWorld == nullptr) return;
    // A ragdoll carries one hole at a time.
    DeleteHole(*this);
    const b2Vec2 chest = m_pChest->m_pBody->GetWorldCenter();
    PropMap props = EffectProps(*this, chest, GameConstants::RAGDOLL_BLACKHOLE_ZORDER,
                                m_strItemName + "_" + "BlackHole", BLACK_HOLE_RESOURCE, "dynamic", "5");
    RagdollBlackHole* hole = new RagdollBlackHole();
    hole->Init(props, m_pLayer);
    AttachChildGameItem(hole);
    // Init has replaced the name given in the map by RAGDOLL_BLACK_HOLE_TYPE, so the joint name
    // ends in _RgdBlackHole_BlackholeJoint.
    if (hole->m_pBody)
        JointFactory::CreateItemWeld(m_pChest->m_pBody, hole->m_pBody, hole->m_pBody->GetWorldCenter(),
                                     m_strItemName + "_" + hole->m_strItemName + "_" + "BlackholeJoint");
    m_pBlackHole = hole;
}

// Acts once per trigger: past the first check both ways out clear m_bBlackHoleTriggered, so later
// calls return at the top until it is set again.
void Ragdoll::ApplyBlackHoleEffectToGameItems() {
    if (!m_bBlackHoleTriggered) return;
    if (m_pChest == nullptr || m_pChest->m_pBody == nullptr) {
        m_bBlackHoleTriggered = false;
        return;
    }
    const b2Vec2 centre = m_pChest->m_pBody->GetWorldCenter();
    // The item touched first goes whatever it is, even a rope segment.
    if (m_pBlackHoleTriggerItem) m_pBlackHoleTriggerItem->SetInBlackHoleStatus(centre);
    // Entries that are not a GameItem come out of the cast as null and are skipped.
    for (auto& entry : GameLayer::s_GameItems)
        if (GameItem* item = dynamic_cast<GameItem*>(entry.second)) item->ApplyBlackHoleEffect(this);

    // The figure hangs still where it touched and touches nothing while the hole is open.
    SetLinearVelocity(0.f, 0.f);
    SetAngularVelocity(0.f);
    ResetFilterContact(0);
    SetBodyType(b2_staticBody);
    m_bBlackHoleTriggered = false;
    // Records that the contact filter and the body type were changed, so that
    // BlackHoleEffectFinished knows it has to undo them.
    m_bBlackHoleShown = true;
    if (m_pBlackHole) m_pBlackHole->ShowRealBlackHole();
}

bool Ragdoll::HasClosedBlackHole() const {
    return m_pBlackHole && m_pBlackHole->m_bIsFinished;
}

// Can also be called for a ragdoll whose hole never opened, or that has none: it then clears the
// flags and the trigger item, deletes the hole if there is one and leaves the body as it is.
void Ragdoll::BlackHoleEffectFinished() {
    // Read before the flags are cleared below, because it decides whether the filter and body type
    // are restored.
    const bool opened = m_bBlackHoleShown;
    m_bIsBlackHole = false;
    m_bBlackHoleTriggered = false;
    m_bBlackHoleShown = false;
    m_pBlackHoleTriggerItem = nullptr;
    if (opened) {
        // Only an open hole changed the figure; a ragdoll in a web or a bubble keeps its state.
        ResetFilterContactToOrig();
        SetBodyType(b2_dynamicBody);
    }
    DeleteHole(*this);
}

// Removes an earlier effect first, even if a missing chest then stops the new one from being
// built. No weld is made here: a kinematic body does not react to forces, and
// RagdollPenetrateAnim::Update places it at the chest.
void Ragdoll::SetUpPenetrateAnim() {
    FinishPenetrateAnim();
    if (m_pChest == nullptr || m_pChest->m_pBody == nullptr) return;
    PropMap props =
        EffectProps(*this, m_pChest->m_pBody->GetWorldCenter(), GameConstants::RAGDOLL_PENETRATE_ZORDER,
                    m_strItemName + "_" + "PenetrateAnim", PENETRATE_RESOURCE, "kinematic", "1");
    RagdollPenetrateAnim* anim = new RagdollPenetrateAnim();
    anim->Init(props, m_pLayer);
    AttachChildGameItem(anim);
    m_pPenetrateAnim = anim;
}

// Keeps the order of DeleteHole: the pointer and the child entry go before the object.
void Ragdoll::FinishPenetrateAnim() {
    if (m_pPenetrateAnim == nullptr) return;
    RagdollPenetrateAnim* anim = m_pPenetrateAnim;
    m_pPenetrateAnim = nullptr;
    RemoveChildGameItem(anim);
    delete anim;
}

void Ragdoll::SetUpPenetrate() {
    PenetrateDimming::SetUpPenetrate();
}

void Ragdoll::FinishPenetrate() {
    PenetrateDimming::FinishPenetrate();
}

// Goes through the four pools rather than the active slots, so parked ragdolls are covered too.
// The trigger item is held by plain pointer, which ApplyBlackHoleEffectToGameItems would otherwise
// still follow after the item is gone.
void Ragdoll::ForgetBlackHoleTriggerItem(const GameItem* item) {
    if (item == nullptr) return;
    ForgetIn(RagdollManager::s_NormalRagdolls, item);
    ForgetIn(RagdollManager::s_FireRagdolls, item);
    ForgetIn(RagdollManager::s_IceRagdolls, item);
    ForgetIn(RagdollManager::s_HeavyRagdolls, item);
}
