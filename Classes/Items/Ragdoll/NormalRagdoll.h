/*
 * Declares the plain ragdoll kind, which changes the name, kind, part classes and layout of
 * Ragdoll and adds no fields.
 */
#pragma once
// The ragdoll most cannons fire.

#include "Ragdoll.h"

class NormalRagdoll : public Ragdoll {
public:
    static const std::string NORMAL_RAGDOLL_TYPE;  // "NormalRagdoll"

    void Init(PropMap& props, engine::Layer* layer) override;
    // Each CreateNew override returns a newly allocated part, which the receiver has to own.
    RagdollPart* CreateNewChest() override;
    RagdollPart* CreateNewHead() override;
    RagdollPart* CreateNewLeftArm() override;
    RagdollPart* CreateNewLeftHand() override;
    RagdollPart* CreateNewRightArm() override;
    RagdollPart* CreateNewRightHand() override;
    RagdollPart* CreateNewLeftLeg() override;
    RagdollPart* CreateNewLeftFoot() override;
    RagdollPart* CreateNewRightLeg() override;
    RagdollPart* CreateNewRightFoot() override;
    void InitDataForRagdollType() override;
};
