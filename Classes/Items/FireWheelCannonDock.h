/*
 * Overrides the hooks through which the wheeled dock learns its barrel picture, its cover picture
 * and its kind with the forced wheel properties; it adds no state.
 */
#pragma once
// The fire dock on wheels.

#include "WheelCannonDock.h"

class FireWheelCannonDock : public WheelCannonDock {
public:
    static const std::string FIRE_WHEEL_CANNON_DOCK_TYPE;       // "FireWheelCannonDock"
    static const std::string FIRE_WHEEL_CANNON_RESOURCE;        // "FireCannon_Resource.png"
    static const std::string FIRE_WHEEL_CANNON_COVER_RESOURCE;  // "FireCannonCover.png"

    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
    std::string GetCannonCoverResource() override;
};
