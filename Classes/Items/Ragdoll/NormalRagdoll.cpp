/*
 * Defines the plain ragdoll by filling in the points that Ragdoll leaves to each kind: a name, a
 * kind, the class of every body part and the layout numbers. It adds no behaviour beyond these,
 * which makes it the simplest pattern to follow for a further kind.
 */
#include "NormalRagdoll.h"

#include "NormalRagdollParts.h"
#include "Utils.h"

const std::string NormalRagdoll::NORMAL_RAGDOLL_TYPE = "NormalRagdoll";

// Name and kind are stored first, so Ragdoll::Init already finds them set. With m_nRagdollIndex at
// 1 the name is "NormalRagdoll_1".
void NormalRagdoll::Init(PropMap& props, engine::Layer* layer) {
    m_strItemName = NORMAL_RAGDOLL_TYPE + "_" + Utils::itoa(m_nRagdollIndex);
    m_nRagdollKind = RAGDOLL_KIND_NORMAL;
    Ragdoll::Init(props, layer);
}

RagdollPart* NormalRagdoll::CreateNewChest() {
    return new NormalRagdollChest();
}
RagdollPart* NormalRagdoll::CreateNewHead() {
    return new NormalRagdollHead();
}
RagdollPart* NormalRagdoll::CreateNewLeftArm() {
    return new NormalRagdollLeftArm();
}
RagdollPart* NormalRagdoll::CreateNewLeftHand() {
    return new NormalRagdollLeftHand();
}
RagdollPart* NormalRagdoll::CreateNewRightArm() {
    return new NormalRagdollRightArm();
}
RagdollPart* NormalRagdoll::CreateNewRightHand() {
    return new NormalRagdollRightHand();
}
RagdollPart* NormalRagdoll::CreateNewLeftLeg() {
    return new NormalRagdollLeftLeg();
}
RagdollPart* NormalRagdoll::CreateNewLeftFoot() {
    return new NormalRagdollLeftFoot();
}
RagdollPart* NormalRagdoll::CreateNewRightLeg() {
    return new NormalRagdollRightLeg();
}
RagdollPart* NormalRagdoll::CreateNewRightFoot() {
    return new NormalRagdollRightFoot();
}

// The first argument selects the body part, from 0 for the head to 8 for the right foot, and must
// stay the same across the ragdoll kinds. The chest has no index.
void NormalRagdoll::InitDataForRagdollType() {
    SetPartLayout(0, 0.f, 25.f, 0.f, 12.5f);         // head
    SetPartLayout(1, -11.f, 4.f, -8.29f, 7.71f);     // left arm
    SetPartLayout(2, -11.5f, -5.5f, -11.5f, -0.5f);  // left hand
    SetPartLayout(3, 11.f, 4.f, 8.29f, 7.71f);       // right arm
    SetPartLayout(4, 11.5f, -5.5f, 11.5f, 0.5f);     // right hand
    SetPartLayout(5, -4.f, -15.5f, -4.f, -12.3f);    // left leg
    SetPartLayout(6, -4.f, -23.f, -4.f, -18.f);      // left foot
    SetPartLayout(7, 4.f, -15.5f, 4.f, -12.3f);      // right leg
    SetPartLayout(8, 4.f, -23.f, 4.f, -18.f);        // right foot
}
