#pragma once
// The barrel of a launcher, made by the game for each cannon dock and joined to it by a motorised
// revolute joint. Exactly one cannon is active at a time: a tap turns it towards the tapped point
// within its limits, it kicks back, puffs dust and asks the play layer to fire a ragdoll of its kind.
// FireCannon, IceCannon and HeavyCannon only differ in size, outline and pictures.

#include <box2d/box2d.h>

#include <map>
#include <string>
#include <vector>

#include "GameItem.h"
#include "engine/Types.h"

namespace engine {
class Action;
class FiniteTimeAction;
class MoveBy;
class Sprite;
}  // namespace engine
class CannonDock;

class Cannon : public GameItem {
public:
    static const std::string CANNON_TYPE;                    // "Cannon": item names and animation base name
    static const std::string CANNON_VERTICE;                 // the plain barrel's outline
    static const std::string CANNON_DOCK_JOINT_PREFIX;       // "Cannon_Joint_Dock_"
    static const std::string CANNON_DUST;                    // "CannonDust"
    static const int CANNON_WIDTH;                           // 84 points
    static const int CANNON_HEIGHT;                          // 58 points
    static const float START_ANGLE;                          // 15 degrees
    static const float LEFT_LIMIT_ANGLE;                     // 345
    static const float RIGHT_LIMIT_ANGLE;                    // 195
    static const float CANNON_ON_WIND_MILL_SHOOT_MIN_ANGLE;  // 0
    static const float CANNON_ON_WIND_MILL_SHOOT_MAX_ANGLE;  // 110

    // The level's cannons, cannon i on dock i of the sorted dock list.
    static std::vector<Cannon*> s_Cannons;
    // A ragdoll switched the active cannon; the play layer flies the camera there and clears it.
    static bool s_bActivateCannon;

    Cannon(CannonDock* dock, engine::Layer* layer, int width = CANNON_WIDTH, int height = CANNON_HEIGHT);
    ~Cannon() override;
    void Update(float dt) override;
    // The end-of-level scatter, always at full strength.
    void Dismiss(int strength) override;

    // Once per level, after the items and named joints: sorts the docks, makes a cannon on each and
    // activates the first. A level without docks gets no cannon (and nothing can be fired).
    static void CreateCannons();
    static void CreateCannonJointDock(b2World* world, std::map<std::string, b2Joint*>& joints);
    static void ReInitCannonDock(std::vector<CannonDock*>& docks);
    static void DestroyCannons();
    static Cannon* GetActiveCannon();
    static std::string GetCannonName(const std::string& dockName);

    int GetCannonIndex() const;  // 1-based place in s_Cannons, 0 if absent
    CannonDock* GetCannonDock() const { return m_pCannonDock; }
    engine::Vec2 GetJointPoint();
    void GetPositionXY(PropMap& props);
    // Starts a shot towards GameLayer::s_TouchLocation.
    void Fire();
    // The aiming limits on the barrel's current angle and the target, degrees, both changed in place.
    void ResetTargetAngleDegrees(float& current, float& target);
    void ShootRagdoll();
    void ActiveCannon();
    void UnActiveCannon();
    void InitCannonDust();
    void InitBlackHole();
    // The dock-to-cannon joint of this cannon, or null.
    b2RevoluteJoint* GetDockJoint() const;

    bool m_bIsActive;
    bool m_bHasShot;  // a shot is under way: from the kick-back until the play layer fired
    int m_nRagdollKind;
    float m_fDockAngle;
    float m_fDockAngleAtFire;
    engine::Vec2 m_JointPoint;  // the barrel's pivot, world points
    bool m_bTargetAngleClamped;
    bool m_bDustStarted;
    engine::Action* m_pDustAction;  // retained
    CannonDock* m_pCannonDock;
    engine::Action* m_pShootAction;  // retained
    // A shot's kick-back and the call that fires, made once and run again at every shot.
    engine::MoveBy* m_pKickOut = nullptr;         // retained
    engine::MoveBy* m_pKickBack = nullptr;        // retained
    engine::FiniteTimeAction* m_pFire = nullptr;  // retained
    engine::Action* m_pKickAndFire = nullptr;     // retained
    mutable int m_nDockJointNameIndex = 0;        // the index m_strDockJointName was made for
    mutable std::string m_strDockJointName;
    engine::Action* m_pActiveAction;  // retained
    bool m_bRotatingToTarget;
    float m_fTargetAngle;  // radians
    engine::Sprite* m_pDustSprite;
    engine::Sprite* m_pBlackHoleCircle;
    engine::Sprite* m_pBlackHoleVortex;
};
