/*
 * Holds the part classes that IceRagdoll constructs, each of which hands its own name, picture,
 * shape and offsets to Prepare. The classes differ in these arguments only. What Prepare stores is
 * shared by all parts according to the header, so each new part replaces the values of the one
 * before it and must be initialised while its own are still current.
 */
#include "IceRagdollParts.h"

#include "Ragdoll.h"

IceRagdollChest::IceRagdollChest() {
    // This chest has its own shape text of eight numbers, and zero offsets in place of the values
    // the other ice parts read from Ragdoll.
    Prepare("IceRagdollChest", "Ice", "Chest", "1,35,6,0,32,0,37,35", 0.f, 0.f);
}
// The destructors override a virtual one in RagdollPart, so deleting a part through the
// RagdollPart pointer that CreateNewChest returns runs the right one.
IceRagdollChest::~IceRagdollChest() = default;

IceRagdollHead::IceRagdollHead() {
    Prepare("IceRagdollHead", "Ice", "Head", "", Ragdoll::RAGDOLL_HEAD_OFFSET_X,
            Ragdoll::RAGDOLL_HEAD_OFFSET_Y);
}
IceRagdollHead::~IceRagdollHead() = default;

IceRagdollLeftArm::IceRagdollLeftArm() {
    Prepare("IceRagdollLeftArm", "Ice", "LeftArm", "", Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_Y);
}
IceRagdollLeftArm::~IceRagdollLeftArm() = default;

IceRagdollLeftHand::IceRagdollLeftHand() {
    Prepare("IceRagdollLeftHand", "Ice", "LeftHand", "", Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_Y);
}
IceRagdollLeftHand::~IceRagdollLeftHand() = default;

IceRagdollRightArm::IceRagdollRightArm() {
    Prepare("IceRagdollRightArm", "Ice", "RightArm", "", Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_Y);
}
IceRagdollRightArm::~IceRagdollRightArm() = default;

IceRagdollRightHand::IceRagdollRightHand() {
    Prepare("IceRagdollRightHand", "Ice", "RightHand", "", Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_Y);
}
IceRagdollRightHand::~IceRagdollRightHand() = default;

IceRagdollLeftLeg::IceRagdollLeftLeg() {
    Prepare("IceRagdollLeftLeg", "Ice", "LeftLeg", "", Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_Y);
}
IceRagdollLeftLeg::~IceRagdollLeftLeg() = default;

IceRagdollLeftFoot::IceRagdollLeftFoot() {
    Prepare("IceRagdollLeftFoot", "Ice", "LeftFoot", "", Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_Y);
}
IceRagdollLeftFoot::~IceRagdollLeftFoot() = default;

IceRagdollRightLeg::IceRagdollRightLeg() {
    Prepare("IceRagdollRightLeg", "Ice", "RightLeg", "", Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_Y);
}
IceRagdollRightLeg::~IceRagdollRightLeg() = default;

IceRagdollRightFoot::IceRagdollRightFoot() {
    Prepare("IceRagdollRightFoot", "Ice", "RightFoot", "", Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_Y);
}
IceRagdollRightFoot::~IceRagdollRightFoot() = default;
