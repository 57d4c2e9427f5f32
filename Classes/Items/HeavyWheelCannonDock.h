/*
 * Overrides three hooks of WheelCannonDock, so that a wheeled dock gets the heavy barrel picture,
 * the heavy kind values and the heavy cover picture.
 */
#pragma once
// The heavy dock on wheels.

#include "WheelCannonDock.h"

class HeavyWheelCannonDock : public WheelCannonDock {
public:
    static const std::string HEAVY_WHEEL_CANNON_DOCK_TYPE;       // "HeavyWheelCannonDock"
    static const std::string HEAVY_WHEEL_CANNON_RESOURCE;        // "HeavyCannon_Resource.png"
    static const std::string HEAVY_WHEEL_CANNON_COVER_RESOURCE;  // "HeavyCannonCover.png"

    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
    std::string GetCannonCoverResource() override;
};
