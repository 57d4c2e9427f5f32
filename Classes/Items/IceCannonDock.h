#pragma once
// The ice dock: its cannon fires ice ragdolls.

#include "CannonDock.h"

class IceCannonDock : public CannonDock {
public:
    static const std::string ICE_CANNON_DOCK_TYPE;  // "IceCannonDock"
    static const std::string ICE_CANNON_RESOURCE;   // "IceCannon_Resource.png"
    // The dock's own outline; the level file gives the collision shape, as for any item.
    static const std::string ICE_CANNON_DOCK_VERTICE;

    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
};
