/*
 * Supplies the heavy variant of a wheeled dock through three overrides that pass constants to
 * inherited helpers or return them. The barrel picture has the same file name as in
 * HeavyCannonDock, so renaming it means changing both.
 */
#include "HeavyWheelCannonDock.h"

const std::string HeavyWheelCannonDock::HEAVY_WHEEL_CANNON_DOCK_TYPE = "HeavyWheelCannonDock";
const std::string HeavyWheelCannonDock::HEAVY_WHEEL_CANNON_RESOURCE = "HeavyCannon_Resource.png";
const std::string HeavyWheelCannonDock::HEAVY_WHEEL_CANNON_COVER_RESOURCE = "HeavyCannonCover.png";

std::string HeavyWheelCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, HEAVY_WHEEL_CANNON_DOCK_TYPE, HEAVY_WHEEL_CANNON_RESOURCE);
}

void HeavyWheelCannonDock::SetItemProperty(PropMap& props) {
    SetKind(7, 7.f, 33.f, 0.f, 34.f);
    ForceWheelProperties(props);
}

std::string HeavyWheelCannonDock::GetCannonCoverResource() {
    return HEAVY_WHEEL_CANNON_COVER_RESOURCE;
}
