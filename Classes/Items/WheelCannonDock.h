#pragma once
// A cannon dock on wheels: it rolls back after each shot, its wheel picture spins as it rolls, a
// cover picture is drawn over the wheels, and it comes back to its start when it falls off the level.

#include "CannonDock.h"

namespace engine {
class Sprite;
}

class WheelCannonDock : public CannonDock {
public:
    static const std::string WHEEL_CANNON_DOCK_TYPE;       // "WheelCannonDock"
    static const std::string WHEEL_CANNON_RESOURCE;        // "Cannon_Resource.png"
    static const std::string WHEEL_CANNON_COVER_RESOURCE;  // "CannonCover.png"

    WheelCannonDock();
    ~WheelCannonDock() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void CheckForSmallY() override;
    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
    virtual std::string GetCannonCoverResource();

    engine::Sprite* m_pCoverSprite;
    bool m_bHasPendingImpulse;
    b2Vec2 m_PendingImpulse;
    float m_fCameraWidth;
    float m_fCameraHeight;
    float m_fWheelRotation;

protected:
    // The properties every wheeled kind forces on its item.
    static void ForceWheelProperties(PropMap& props);
};
