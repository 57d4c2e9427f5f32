/*
 * Defines the normal ragdoll's parts, one class per body part, so that NormalRagdoll's CreateNew
 * methods need only pick a class. Every constructor passes Prepare the part's name, the picture
 * folder "Normal", the picture name, a shape and two offsets. These values are class-wide in
 * RagdollPart, as the header notes, so constructing a second part before the first has run its
 * Init would mix the two up.
 */
#include "NormalRagdollParts.h"

#include "Ragdoll.h"

NormalRagdollChest::NormalRagdollChest() {
    Prepare("NormalRagdollChest", "Normal", "Chest", "", 0.f, 0.f);
}
NormalRagdollChest::~NormalRagdollChest() = default;

NormalRagdollHead::NormalRagdollHead() {
    // The shape argument is the word "Circle" here, where the fire head passes a list of numbers.
    Prepare("NormalRagdollHead", "Normal", "Head", "Circle", Ragdoll::RAGDOLL_HEAD_OFFSET_X,
            Ragdoll::RAGDOLL_HEAD_OFFSET_Y);
}
NormalRagdollHead::~NormalRagdollHead() = default;

NormalRagdollLeftArm::NormalRagdollLeftArm() {
    Prepare("NormalRagdollLeftArm", "Normal", "LeftArm", "", Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_Y);
}
NormalRagdollLeftArm::~NormalRagdollLeftArm() = default;

NormalRagdollLeftHand::NormalRagdollLeftHand() {
    // The full name, the picture name and both offsets each spell out the body part, so all four
    // must agree when a constructor is copied or changed: a left hand with a right-hand offset
    // would still compile.
    Prepare("NormalRagdollLeftHand", "Normal", "LeftHand", "", Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_Y);
}
NormalRagdollLeftHand::~NormalRagdollLeftHand() = default;

NormalRagdollRightArm::NormalRagdollRightArm() {
    Prepare("NormalRagdollRightArm", "Normal", "RightArm", "", Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_Y);
}
NormalRagdollRightArm::~NormalRagdollRightArm() = default;

NormalRagdollRightHand::NormalRagdollRightHand() {
    Prepare("NormalRagdollRightHand", "Normal", "RightHand", "", Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_Y);
}
NormalRagdollRightHand::~NormalRagdollRightHand() = default;

NormalRagdollLeftLeg::NormalRagdollLeftLeg() {
    Prepare("NormalRagdollLeftLeg", "Normal", "LeftLeg", "", Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_Y);
}
NormalRagdollLeftLeg::~NormalRagdollLeftLeg() = default;

NormalRagdollLeftFoot::NormalRagdollLeftFoot() {
    Prepare("NormalRagdollLeftFoot", "Normal", "LeftFoot", "", Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_Y);
}
NormalRagdollLeftFoot::~NormalRagdollLeftFoot() = default;

NormalRagdollRightLeg::NormalRagdollRightLeg() {
    Prepare("NormalRagdollRightLeg", "Normal", "RightLeg", "", Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_Y);
}
NormalRagdollRightLeg::~NormalRagdollRightLeg() = default;

NormalRagdollRightFoot::NormalRagdollRightFoot() {
    Prepare("NormalRagdollRightFoot", "Normal", "RightFoot", "", Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_Y);
}
NormalRagdollRightFoot::~NormalRagdollRightFoot() = default;
