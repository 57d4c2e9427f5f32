/*
 * Gives each body part of the fire ragdoll its own class, whose constructor does nothing but call
 * Prepare with that part's name, picture, shape and offsets. FireRagdoll's CreateNew methods
 * construct them. Because the header describes these values as class-wide in RagdollPart, a part
 * has to be initialised before the next one is constructed, or it would be built with the other's
 * picture and shape.
 */
#include "FireRagdollParts.h"

#include "Ragdoll.h"

FireRagdollChest::FireRagdollChest() {
    // The second and third arguments form the picture path: "Fire" and "Chest" give
    // GameItems/Common/Ragdoll/Fire/Chest.png. The chest alone has fixed zero offsets; the other
    // fire parts take theirs from Ragdoll.
    Prepare("FireRagdollChest", "Fire", "Chest", "0,28,7,0,25,0,32,28", 0.f, 0.f);
}
FireRagdollChest::~FireRagdollChest() = default;

FireRagdollHead::FireRagdollHead() {
    Prepare("FireRagdollHead", "Fire", "Head", "6,26,0,10,5,0,29,0,34,11,28,26",
            Ragdoll::RAGDOLL_HEAD_OFFSET_X, Ragdoll::RAGDOLL_HEAD_OFFSET_Y);
}
FireRagdollHead::~FireRagdollHead() = default;

FireRagdollLeftArm::FireRagdollLeftArm() {
    // The offsets are read from Ragdoll while the constructor runs, so they must already hold this
    // part's values by then.
    Prepare("FireRagdollLeftArm", "Fire", "LeftArm", "", Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_Y);
}
FireRagdollLeftArm::~FireRagdollLeftArm() = default;

FireRagdollLeftHand::FireRagdollLeftHand() {
    Prepare("FireRagdollLeftHand", "Fire", "LeftHand", "", Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_Y);
}
FireRagdollLeftHand::~FireRagdollLeftHand() = default;

FireRagdollRightArm::FireRagdollRightArm() {
    Prepare("FireRagdollRightArm", "Fire", "RightArm", "", Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_Y);
}
FireRagdollRightArm::~FireRagdollRightArm() = default;

FireRagdollRightHand::FireRagdollRightHand() {
    Prepare("FireRagdollRightHand", "Fire", "RightHand", "", Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_Y);
}
FireRagdollRightHand::~FireRagdollRightHand() = default;

FireRagdollLeftLeg::FireRagdollLeftLeg() {
    Prepare("FireRagdollLeftLeg", "Fire", "LeftLeg", "", Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_Y);
}
FireRagdollLeftLeg::~FireRagdollLeftLeg() = default;

FireRagdollLeftFoot::FireRagdollLeftFoot() {
    Prepare("FireRagdollLeftFoot", "Fire", "LeftFoot", "", Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_Y);
}
FireRagdollLeftFoot::~FireRagdollLeftFoot() = default;

FireRagdollRightLeg::FireRagdollRightLeg() {
    Prepare("FireRagdollRightLeg", "Fire", "RightLeg", "", Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_Y);
}
FireRagdollRightLeg::~FireRagdollRightLeg() = default;

FireRagdollRightFoot::FireRagdollRightFoot() {
    Prepare("FireRagdollRightFoot", "Fire", "RightFoot", "", Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_X,
            Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_Y);
}
FireRagdollRightFoot::~FireRagdollRightFoot() = default;
