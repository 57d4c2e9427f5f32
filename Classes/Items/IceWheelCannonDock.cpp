/*
 * Supplies the ice variant of a wheeled dock through overrides that pass constants to inherited
 * helpers or return them. The barrel picture shares its file name with IceCannonDock, so a rename
 * has to reach both.
 */
#include "IceWheelCannonDock.h"

const std::string IceWheelCannonDock::ICE_WHEEL_CANNON_DOCK_TYPE = "IceWheelCannonDock";
const std::string IceWheelCannonDock::ICE_WHEEL_CANNON_RESOURCE = "IceCannon_Resource.png";
const std::string IceWheelCannonDock::ICE_WHEEL_CANNON_COVER_RESOURCE = "IceCannonCover.png";

std::string IceWheelCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, ICE_WHEEL_CANNON_DOCK_TYPE, ICE_WHEEL_CANNON_RESOURCE);
}

void IceWheelCannonDock::SetItemProperty(PropMap& props) {
    SetKind(6, 8.5f, 33.f, 0.f, 30.f);
    ForceWheelProperties(props);
}

std::string IceWheelCannonDock::GetCannonCoverResource() {
    return ICE_WHEEL_CANNON_COVER_RESOURCE;
}
