// Stands in until its own behaviour is built.

#pragma once

#include <string>

#include "GameItem.h"

enum RagdollKind {
    RAGDOLL_KIND_NORMAL = 0,
    RAGDOLL_KIND_FIRE = 2,
    RAGDOLL_KIND_ICE = 3,
    RAGDOLL_KIND_HEAVY = 4,
};

class Ragdoll : public GameItem {
public:
    static const std::string RAGDOLL_TYPE;        // "Ragdoll"
    static const float BLACK_HOLE_EFFECT_RADIUS;  // 3 metres around the chest

    // Puts the parts' collision categories back to the ones they were made with.
    void ResetFilterContactToOrig();

    bool m_bShouldReset = false;
    int m_nRagdollKind = RAGDOLL_KIND_NORMAL;
    int m_nRagdollIndex = 0;
    GameItem* m_pChest = nullptr;
    bool m_bIsBlackHole = false;
    bool m_bIsPenetrate = false;
    GameItem* m_pBlackHole = nullptr;
};
