/*
 * Supplies the heavy ragdoll's name, kind, part classes and layout to the base Ragdoll. Init fixes
 * the name and kind before handing over to Ragdoll::Init, and the CreateNew overrides pick the
 * heavy class for each body part. They return the new part by raw pointer and keep no reference to
 * it, so the receiver has to own it.
 */
#include "HeavyRagdoll.h"

#include "HeavyRagdollParts.h"
#include "Utils.h"

const std::string HeavyRagdoll::HEAVY_RAGDOLL_TYPE = "HeavyRagdoll";

void HeavyRagdoll::Init(PropMap& props, engine::Layer* layer) {
    // The index has to be set by now: 0 gives "HeavyRagdoll_0".
    m_strItemName = HEAVY_RAGDOLL_TYPE + "_" + Utils::itoa(m_nRagdollIndex);
    m_nRagdollKind = RAGDOLL_KIND_HEAVY;
    Ragdoll::Init(props, layer);
}

RagdollPart* HeavyRagdoll::CreateNewChest() {
    return new HeavyRagdollChest();
}
RagdollPart* HeavyRagdoll::CreateNewHead() {
    return new HeavyRagdollHead();
}
RagdollPart* HeavyRagdoll::CreateNewLeftArm() {
    return new HeavyRagdollLeftArm();
}
RagdollPart* HeavyRagdoll::CreateNewLeftHand() {
    return new HeavyRagdollLeftHand();
}
RagdollPart* HeavyRagdoll::CreateNewRightArm() {
    return new HeavyRagdollRightArm();
}
RagdollPart* HeavyRagdoll::CreateNewRightHand() {
    return new HeavyRagdollRightHand();
}
RagdollPart* HeavyRagdoll::CreateNewLeftLeg() {
    return new HeavyRagdollLeftLeg();
}
RagdollPart* HeavyRagdoll::CreateNewLeftFoot() {
    return new HeavyRagdollLeftFoot();
}
RagdollPart* HeavyRagdoll::CreateNewRightLeg() {
    return new HeavyRagdollRightLeg();
}
RagdollPart* HeavyRagdoll::CreateNewRightFoot() {
    return new HeavyRagdollRightFoot();
}

// Rows 5 and 7 stay in the table so that the feet keep indices 6 and 8, the same slots as in the
// other ragdoll kinds.
void HeavyRagdoll::InitDataForRagdollType() {
    // No legs: their values are zero and nothing reads them.
    SetPartLayout(0, 0.f, 31.f, 0.f, 17.f);         // head
    SetPartLayout(1, -19.f, 7.f, -18.3f, 10.f);     // left arm
    SetPartLayout(2, -21.5f, -0.5f, -21.3f, 5.f);   // left hand
    SetPartLayout(3, 19.f, 7.f, 18.3f, 10.f);       // right arm
    SetPartLayout(4, 21.5f, 0.5f, 21.3f, 5.f);      // right hand
    SetPartLayout(5, 0.f, 0.f, 0.f, 0.f);           // left leg
    SetPartLayout(6, -11.f, -19.f, -11.f, -15.3f);  // left foot
    SetPartLayout(7, 0.f, 0.f, 0.f, 0.f);           // right leg
    SetPartLayout(8, 11.f, -19.f, 11.f, -15.3f);    // right foot
}
