#pragma once
// The ten part classes of the fire ragdoll. Each constructor sets the
// class-wide values of RagdollPart for its own part (name, picture
// "GameItems/Common/Ragdoll/Fire/<part>.png", shape and build position) right
// before the part's Init.

#include "RagdollPart.h"

class FireRagdollChest : public RagdollPart {
public:
    FireRagdollChest();
    ~FireRagdollChest() override;
};

class FireRagdollHead : public RagdollPart {
public:
    FireRagdollHead();
    ~FireRagdollHead() override;
};

class FireRagdollLeftArm : public RagdollPart {
public:
    FireRagdollLeftArm();
    ~FireRagdollLeftArm() override;
};

class FireRagdollLeftHand : public RagdollPart {
public:
    FireRagdollLeftHand();
    ~FireRagdollLeftHand() override;
};

class FireRagdollRightArm : public RagdollPart {
public:
    FireRagdollRightArm();
    ~FireRagdollRightArm() override;
};

class FireRagdollRightHand : public RagdollPart {
public:
    FireRagdollRightHand();
    ~FireRagdollRightHand() override;
};

class FireRagdollLeftLeg : public RagdollPart {
public:
    FireRagdollLeftLeg();
    ~FireRagdollLeftLeg() override;
};

class FireRagdollLeftFoot : public RagdollPart {
public:
    FireRagdollLeftFoot();
    ~FireRagdollLeftFoot() override;
};

class FireRagdollRightLeg : public RagdollPart {
public:
    FireRagdollRightLeg();
    ~FireRagdollRightLeg() override;
};

class FireRagdollRightFoot : public RagdollPart {
public:
    FireRagdollRightFoot();
    ~FireRagdollRightFoot() override;
};
