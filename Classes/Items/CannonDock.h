// Stands in until its own behaviour is built.

#pragma once

#include <vector>

#include "GameItem.h"

class Cannon;

class CannonDock : public GameItem {
public:
    static const std::string CANNON_DOCK_TYPE;  // "CannonDock"
    // Every dock of the level, in file order; the docks are owned here, not by the level registry.
    static std::vector<CannonDock*> s_CannonDocks;
    static float m_fLastCameraX;
    static float m_fLastCameraY;
    static float m_fTouchMoveDistanceX;
    static float m_fTouchMoveDistanceY;

    void Init(PropMap& props, engine::Layer* layer) override;
    Cannon* GetCannon() const { return m_pCannon; }

    bool m_bIsActive = false;
    float m_fLayerX = 0.f;  // camera point of this cannon, points
    float m_fLayerY = 0.f;
    Cannon* m_pCannon = nullptr;
    int m_nCannonType = 0;
    bool m_bHasRecoil = false;
};
