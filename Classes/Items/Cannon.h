// Stands in until its own behaviour is built.

#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameItem.h"

#include "engine/Types.h"
namespace engine {
class Action;
}
class CannonDock;

class Cannon : public GameItem {
public:
    // The level's cannons, in the sorted dock order.
    static std::vector<Cannon*> s_Cannons;
    // A ragdoll switched the active cannon; the play layer moves the camera and clears it.
    static bool s_bActivateCannon;

    static void CreateCannons();
    static void CreateCannonJointDock(b2World* world, std::map<std::string, b2Joint*>& joints);
    static void DestroyCannons();
    static Cannon* GetActiveCannon();
    CannonDock* GetCannonDock() const { return m_pCannonDock; }
    void Fire();

    bool m_bIsActive = false;
    bool m_bHasShot = false;
    float m_fDockAngleAtFire = 0.f;
    engine::Vec2 m_JointPoint;  // the barrel's pivot, world points
    bool m_bTargetAngleClamped = false;
    bool m_bDustStarted = false;
    engine::Action* m_pDustAction = nullptr;
    CannonDock* m_pCannonDock = nullptr;
};
