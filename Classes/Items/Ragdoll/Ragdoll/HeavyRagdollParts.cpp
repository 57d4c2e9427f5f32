/*
 * Describes the body parts of the heavy ragdoll, one class each, by passing their name, picture,
 * shape and offsets to Prepare at construction. HeavyRagdoll chooses among these classes in its
 * CreateNew methods. The values land in storage common to all parts, as the header tells, so
 * construction and Init of one part belong together, with no other part constructed in between.
 */
#include "HeavyRagdollParts.h"

#include "Ragdoll.h"

HeavyRagdollChest::HeavyRagdollChest() {
    // The only heavy part whose shape text is a list of numbers. Its offsets are plain zeros,
    // matching the layout table, which has no row for the chest.
    Prepare("HeavyRagdollChest", "Heavy", "Chest", "3,40,2,6,24,0,44,6,43,40", 0.f, 0.f);
}
HeavyRagdollChest::~HeavyRagdollChest() = default;

HeavyRagdollHead::HeavyRagdollHead() {
    Prepare("HeavyRagdollHead", "Heavy", "Head", "", Ragdoll::RAGDOLL_HEAD_OFFSET_X,
            Ragdoll::RAGDOLL_HEAD_OFFSET_Y);
}
HeavyRagdollHead::~HeavyRagdollHead() = default;

HeavyRagdollLeftArm::HeavyRagdollLeftArm() {
    Prepare("HeavyRagdollLeftArm", "Heavy", "LeftArm", "", Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_Y);
}
HeavyRagdollLeftArm::~HeavyRagdollLeftArm() = default;

HeavyRagdollLeftHand::HeavyRagdollLeftHand() {
    Prepare("HeavyRagdollLeftHand", "Heavy", "LeftHand", "", Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_Y);
}
HeavyRagdollLeftHand::~HeavyRagdollLeftHand() = default;

HeavyRagdollRightArm::HeavyRagdollRightArm() {
    Prepare("HeavyRagdollRightArm", "Heavy", "RightArm", "", Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_Y);
}
HeavyRagdollRightArm::~HeavyRagdollRightArm() = default;

HeavyRagdollRightHand::HeavyRagdollRightHand() {
    Prepare("HeavyRagdollRightHand", "Heavy", "RightHand", "", Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_Y);
}
HeavyRagdollRightHand::~HeavyRagdollRightHand() = default;

// HeavyRagdoll::CreateNewLeftLeg names this class, so it can't be removed without changing that
// override too.
HeavyRagdollLeftLeg::HeavyRagdollLeftLeg() {
    Prepare("HeavyRagdollLeftLeg", "Heavy", "LeftLeg", "", Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_Y);
}
HeavyRagdollLeftLeg::~HeavyRagdollLeftLeg() = default;

HeavyRagdollLeftFoot::HeavyRagdollLeftFoot() {
    Prepare("HeavyRagdollLeftFoot", "Heavy", "LeftFoot", "", Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_Y);
}
HeavyRagdollLeftFoot::~HeavyRagdollLeftFoot() = default;

// Kept for the same reason as the left leg: CreateNewRightLeg constructs it.
HeavyRagdollRightLeg::HeavyRagdollRightLeg() {
    Prepare("HeavyRagdollRightLeg", "Heavy", "RightLeg", "", Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_Y);
}
HeavyRagdollRightLeg::~HeavyRagdollRightLeg() = default;

HeavyRagdollRightFoot::HeavyRagdollRightFoot() {
    Prepare("HeavyRagdollRightFoot", "Heavy", "RightFoot", "", Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_Y);
}
HeavyRagdollRightFoot::~HeavyRagdollRightFoot() = default;
