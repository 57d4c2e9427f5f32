#pragma once
// The heavy dock: its cannon fires heavy ragdolls.

#include "CannonDock.h"

class HeavyCannonDock : public CannonDock {
public:
    static const std::string HEAVY_CANNON_DOCK_TYPE;  // "HeavyCannonDock"
    static const std::string HEAVY_CANNON_RESOURCE;   // "HeavyCannon_Resource.png"
    // The dock's own outline; the level file gives the collision shape, as for any item.
    static const std::string HEAVY_CANNON_DOCK_VERTICE;

    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
};
