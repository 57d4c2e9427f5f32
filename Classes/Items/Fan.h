#pragma once
// The blades of a fan. While on, every frame it pushes each item and flying ragdoll in its stream
// along the level's direction of the fan, and every WINDPARTICLE_INTERVAL it lets a puff of wind go.
// Toggled off it spins down for about half a second, still blowing, then stops.

#include "GameItem.h"
#include "Geometry.h"

namespace engine {
class Speed;
}
class FanDock;

class Fan : public GameItem {
public:
    static const float WINDPARTICLE_INTERVAL;  // 0.35 s between puffs
    static const float SPIN_DOWN_TIME;         // 0.6 s from full speed to none
    static const float STOP_SPEED;             // below this animation speed the fan is off

    Fan();
    ~Fan() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    void CreateFanAction();
    void ApplyImpluseToGameItems();
    // On -> spin-down (a toggle during a spin-down starts it again); off -> on.
    void SwitchBlowing();
    void GenerateWindParticles(float dt);

    FanDock* m_pDock;
    float m_fDistance;  // reach, metres
    float m_fPower;
    engine::Speed* m_pAnimAction;  // retained
    TLine m_BlowLine;              // through the fan in the blowing direction, points
    bool m_bIsBlowing;
    float m_fSpinSpeed;
    bool m_bIsStopping;
    float m_fParticleTimer;

private:
    bool IsBeingSwallowed() const { return m_bIsInBlackHole || m_bShouldEnterBlackHole; }
};
