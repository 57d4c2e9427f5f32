/*
 * Overrides three hooks of WheelCannonDock, so that a wheeled dock gets the ice barrel picture,
 * the ice kind values and the ice cover picture.
 */
#pragma once
// The ice dock on wheels.

#include "WheelCannonDock.h"

class IceWheelCannonDock : public WheelCannonDock {
public:
    static const std::string ICE_WHEEL_CANNON_DOCK_TYPE;       // "IceWheelCannonDock"
    static const std::string ICE_WHEEL_CANNON_RESOURCE;        // "IceCannon_Resource.png"
    static const std::string ICE_WHEEL_CANNON_COVER_RESOURCE;  // "IceCannonCover.png"

    std::string GetCannonResource(const std::string& path) override;
    void SetItemProperty(PropMap& props) override;
    std::string GetCannonCoverResource() override;
};
