/*
 * Supplies the wheeled fire dock's pictures and offsets; the barrel picture is the same file the
 * fixed fire dock uses.
 */
#include "FireWheelCannonDock.h"

const std::string FireWheelCannonDock::FIRE_WHEEL_CANNON_DOCK_TYPE = "FireWheelCannonDock";
const std::string FireWheelCannonDock::FIRE_WHEEL_CANNON_RESOURCE = "FireCannon_Resource.png";
const std::string FireWheelCannonDock::FIRE_WHEEL_CANNON_COVER_RESOURCE = "FireCannonCover.png";

std::string FireWheelCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, FIRE_WHEEL_CANNON_DOCK_TYPE, FIRE_WHEEL_CANNON_RESOURCE);
}

void FireWheelCannonDock::SetItemProperty(PropMap& props) {
    // The barrel centre sits 8.5 points along and 33 up from the dock centre, the pivot straight
    // above it at 30.
    SetKind(5, 8.5f, 33.f, 0.f, 30.f);
    // Writes to the caller's map, so later readers of it see the forced values.
    ForceWheelProperties(props);
}

std::string FireWheelCannonDock::GetCannonCoverResource() {
    return FIRE_WHEEL_CANNON_COVER_RESOURCE;
}
