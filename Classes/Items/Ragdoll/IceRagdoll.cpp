/*
 * Makes the ice kind out of Ragdoll through data and factories alone: a name, a kind, a class for
 * each body part and a layout table. Unlike FireRagdoll it has no fields and no Update of its own.
 */
#include "IceRagdoll.h"

#include "IceRagdollParts.h"
#include "Utils.h"

const std::string IceRagdoll::ICE_RAGDOLL_TYPE = "IceRagdoll";

void IceRagdoll::Init(PropMap& props, engine::Layer* layer) {
    // The index keeps the names of several ice ragdolls apart, so it must be set before Init.
    m_strItemName = ICE_RAGDOLL_TYPE + "_" + Utils::itoa(m_nRagdollIndex);
    m_nRagdollKind = RAGDOLL_KIND_ICE;
    Ragdoll::Init(props, layer);
}

RagdollPart* IceRagdoll::CreateNewChest() {
    return new IceRagdollChest();
}
RagdollPart* IceRagdoll::CreateNewHead() {
    return new IceRagdollHead();
}
RagdollPart* IceRagdoll::CreateNewLeftArm() {
    return new IceRagdollLeftArm();
}
RagdollPart* IceRagdoll::CreateNewLeftHand() {
    return new IceRagdollLeftHand();
}
RagdollPart* IceRagdoll::CreateNewRightArm() {
    return new IceRagdollRightArm();
}
RagdollPart* IceRagdoll::CreateNewRightHand() {
    return new IceRagdollRightHand();
}
RagdollPart* IceRagdoll::CreateNewLeftLeg() {
    return new IceRagdollLeftLeg();
}
RagdollPart* IceRagdoll::CreateNewLeftFoot() {
    return new IceRagdollLeftFoot();
}
RagdollPart* IceRagdoll::CreateNewRightLeg() {
    return new IceRagdollRightLeg();
}
RagdollPart* IceRagdoll::CreateNewRightFoot() {
    return new IceRagdollRightFoot();
}

// Each right row is its left row with the first and third numbers negated, so a change on one side
// needs the same on the other: the arms are -16, 6, -17, 11.3 and 16, 6, 17, 11.3.
void IceRagdoll::InitDataForRagdollType() {
    SetPartLayout(0, 0.f, 28.f, 0.f, 17.5f);       // head
    SetPartLayout(1, -16.f, 6.f, -17.f, 11.3f);    // left arm
    SetPartLayout(2, -15.f, -6.f, -17.5f, 0.71f);  // left hand
    SetPartLayout(3, 16.f, 6.f, 17.f, 11.3f);      // right arm
    SetPartLayout(4, 15.f, -6.f, 17.5f, 0.71f);    // right hand
    SetPartLayout(5, -3.5f, -20.f, -3.5f, -18.f);  // left leg
    SetPartLayout(6, -4.5f, -29.f, -3.5f, -22.f);  // left foot
    SetPartLayout(7, 3.5f, -20.f, 3.5f, -18.f);    // right leg
    SetPartLayout(8, 4.5f, -29.f, 3.5f, -22.f);    // right foot
}
