#pragma once
// The ice ragdoll: slippery (its parts have no friction) and parked by anything hot.

#include "Ragdoll.h"

class IceRagdoll : public Ragdoll {
public:
    static const std::string ICE_RAGDOLL_TYPE;  // "IceRagdoll"

    void Init(PropMap& props, engine::Layer* layer) override;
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
