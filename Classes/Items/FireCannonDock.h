#pragma once
// The fire dock: its cannon fires fire ragdolls.

#include "CannonDock.h"

class FireCannonDock : public CannonDock {
public:
    static const std::string FIRE_CANNON_DOCK_TYPE;  // "FireCannonDock"
    static const std::string FIRE_CANNON_RESOURCE;   // "FireCannon_Resource.png"
    // The dock's own outline; the level file gives the collision shape, as for any item.
    static const std::string FIRE_CANNON_DOCK_VERTICE;

    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
};
