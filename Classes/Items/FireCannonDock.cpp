/*
 * Supplies the fire kind's barrel picture, kind code and offsets to the shared dock code.
 */
#include "FireCannonDock.h"

const std::string FireCannonDock::FIRE_CANNON_DOCK_TYPE = "FireCannonDock";
const std::string FireCannonDock::FIRE_CANNON_RESOURCE = "FireCannon_Resource.png";
const std::string FireCannonDock::FIRE_CANNON_DOCK_VERTICE = "0,0,74,0,63,34,42,56,28,54,9,31";

// "a/FireCannonDock_1.png" becomes "a/FireCannon_Resource.png"; cutting at the plain "CannonDock"
// would leave "Fire" in front.
std::string FireCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, FIRE_CANNON_DOCK_TYPE, FIRE_CANNON_RESOURCE);
}

void FireCannonDock::SetItemProperty(PropMap& props) {
    SetKind(2, 8.f, 18.f, 0.f, 19.f);
    (void)props;
}
