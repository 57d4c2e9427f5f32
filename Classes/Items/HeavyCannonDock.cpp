/*
 * Gives a CannonDock its heavy variant by supplying the barrel picture and the kind values. Both
 * overrides only pass constants on to inherited helpers, and the props argument is left untouched.
 */
#include "HeavyCannonDock.h"

const std::string HeavyCannonDock::HEAVY_CANNON_DOCK_TYPE = "HeavyCannonDock";
const std::string HeavyCannonDock::HEAVY_CANNON_RESOURCE = "HeavyCannon_Resource.png";
const std::string HeavyCannonDock::HEAVY_CANNON_DOCK_VERTICE = "0,0,82,0,63,59,33,60,18,57";

std::string HeavyCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, HEAVY_CANNON_DOCK_TYPE, HEAVY_CANNON_RESOURCE);
}

void HeavyCannonDock::SetItemProperty(PropMap& props) {
    SetKind(4, 7.f, 23.f, 0.f, 24.f);
    (void)props;
}
