#pragma once
// The ten part classes of the normal ragdoll. Each constructor sets the
// class-wide values of RagdollPart for its own part (name, picture
// "GameItems/Common/Ragdoll/Normal/<part>.png", shape and build position) right
// before the part's Init.

#include "RagdollPart.h"

class NormalRagdollChest : public RagdollPart {
public:
    NormalRagdollChest();
    ~NormalRagdollChest() override;
};

class NormalRagdollHead : public RagdollPart {
public:
    NormalRagdollHead();
    ~NormalRagdollHead() override;
};

class NormalRagdollLeftArm : public RagdollPart {
public:
    NormalRagdollLeftArm();
    ~NormalRagdollLeftArm() override;
};

class NormalRagdollLeftHand : public RagdollPart {
public:
    NormalRagdollLeftHand();
    ~NormalRagdollLeftHand() override;
};

class NormalRagdollRightArm : public RagdollPart {
public:
    NormalRagdollRightArm();
    ~NormalRagdollRightArm() override;
};

class NormalRagdollRightHand : public RagdollPart {
public:
    NormalRagdollRightHand();
    ~NormalRagdollRightHand() override;
};

class NormalRagdollLeftLeg : public RagdollPart {
public:
    NormalRagdollLeftLeg();
    ~NormalRagdollLeftLeg() override;
};

class NormalRagdollLeftFoot : public RagdollPart {
public:
    NormalRagdollLeftFoot();
    ~NormalRagdollLeftFoot() override;
};

class NormalRagdollRightLeg : public RagdollPart {
public:
    NormalRagdollRightLeg();
    ~NormalRagdollRightLeg() override;
};

class NormalRagdollRightFoot : public RagdollPart {
public:
    NormalRagdollRightFoot();
    ~NormalRagdollRightFoot() override;
};
