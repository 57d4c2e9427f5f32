#pragma once
// The fire ragdoll: sets wood and ice alight, bursts bubbles, and fades away when it touches ice.

#include "Ragdoll.h"

class FireRagdoll : public Ragdoll {
public:
    static const std::string FIRE_RAGDOLL_TYPE;  // "FireRagdoll"
    static const float DISAPPEAR_TIME;           // 0.8 s from touching ice to being parked

    FireRagdoll();
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    void Shoot(engine::Vec2 aim) override;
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

    // Full opacity again and no fade under way.
    void ResetDisappearingState();

    bool m_bIsDisappearing;  // set by collision handling when the ragdoll touches ice
    float m_fDisappearTimer;
};
