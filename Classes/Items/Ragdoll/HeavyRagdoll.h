#pragma once
// The heavy ragdoll: three times as dense, fired 1.2 times faster, no legs; it breaks ropes.

#include "Ragdoll.h"

class HeavyRagdoll : public Ragdoll {
public:
    static const std::string HEAVY_RAGDOLL_TYPE;  // "HeavyRagdoll"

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
