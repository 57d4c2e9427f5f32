#pragma once
// The ten part classes of the heavy ragdoll. Each constructor sets the
// class-wide values of RagdollPart for its own part (name, picture
// "GameItems/Common/Ragdoll/Heavy/<part>.png", shape and build position) right
// before the part's Init. The heavy ragdoll has no legs: its leg classes exist
// but are never built.

#include "RagdollPart.h"

class HeavyRagdollChest : public RagdollPart {
public:
    HeavyRagdollChest();
    ~HeavyRagdollChest() override;
};

class HeavyRagdollHead : public RagdollPart {
public:
    HeavyRagdollHead();
    ~HeavyRagdollHead() override;
};

class HeavyRagdollLeftArm : public RagdollPart {
public:
    HeavyRagdollLeftArm();
    ~HeavyRagdollLeftArm() override;
};

class HeavyRagdollLeftHand : public RagdollPart {
public:
    HeavyRagdollLeftHand();
    ~HeavyRagdollLeftHand() override;
};

class HeavyRagdollRightArm : public RagdollPart {
public:
    HeavyRagdollRightArm();
    ~HeavyRagdollRightArm() override;
};

class HeavyRagdollRightHand : public RagdollPart {
public:
    HeavyRagdollRightHand();
    ~HeavyRagdollRightHand() override;
};

class HeavyRagdollLeftLeg : public RagdollPart {
public:
    HeavyRagdollLeftLeg();
    ~HeavyRagdollLeftLeg() override;
};

class HeavyRagdollLeftFoot : public RagdollPart {
public:
    HeavyRagdollLeftFoot();
    ~HeavyRagdollLeftFoot() override;
};

class HeavyRagdollRightLeg : public RagdollPart {
public:
    HeavyRagdollRightLeg();
    ~HeavyRagdollRightLeg() override;
};

class HeavyRagdollRightFoot : public RagdollPart {
public:
    HeavyRagdollRightFoot();
    ~HeavyRagdollRightFoot() override;
};
