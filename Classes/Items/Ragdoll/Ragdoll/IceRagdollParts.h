#pragma once
// The ten part classes of the ice ragdoll. Each constructor sets the class-wide
// values of RagdollPart for its own part (name, picture
// "GameItems/Common/Ragdoll/Ice/<part>.png", shape and build position) right
// before the part's Init.

#include "RagdollPart.h"

class IceRagdollChest : public RagdollPart {
public:
    IceRagdollChest();
    ~IceRagdollChest() override;
};

class IceRagdollHead : public RagdollPart {
public:
    IceRagdollHead();
    ~IceRagdollHead() override;
};

class IceRagdollLeftArm : public RagdollPart {
public:
    IceRagdollLeftArm();
    ~IceRagdollLeftArm() override;
};

class IceRagdollLeftHand : public RagdollPart {
public:
    IceRagdollLeftHand();
    ~IceRagdollLeftHand() override;
};

class IceRagdollRightArm : public RagdollPart {
public:
    IceRagdollRightArm();
    ~IceRagdollRightArm() override;
};

class IceRagdollRightHand : public RagdollPart {
public:
    IceRagdollRightHand();
    ~IceRagdollRightHand() override;
};

class IceRagdollLeftLeg : public RagdollPart {
public:
    IceRagdollLeftLeg();
    ~IceRagdollLeftLeg() override;
};

class IceRagdollLeftFoot : public RagdollPart {
public:
    IceRagdollLeftFoot();
    ~IceRagdollLeftFoot() override;
};

class IceRagdollRightLeg : public RagdollPart {
public:
    IceRagdollRightLeg();
    ~IceRagdollRightLeg() override;
};

class IceRagdollRightFoot : public RagdollPart {
public:
    IceRagdollRightFoot();
    ~IceRagdollRightFoot() override;
};
