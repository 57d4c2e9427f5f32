/*
 * Gives a CannonDock its ice variant: one override passes the barrel picture to an inherited
 * helper, the other sets the kind values and leaves props untouched.
 */
#include "IceCannonDock.h"

const std::string IceCannonDock::ICE_CANNON_DOCK_TYPE = "IceCannonDock";
const std::string IceCannonDock::ICE_CANNON_RESOURCE = "IceCannon_Resource.png";
const std::string IceCannonDock::ICE_CANNON_DOCK_VERTICE = "6,0,70,0,67,31,55,56,22,56,9,30";

std::string IceCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, ICE_CANNON_DOCK_TYPE, ICE_CANNON_RESOURCE);
}

void IceCannonDock::SetItemProperty(PropMap& props) {
    SetKind(3, 7.f, 18.f, 0.f, 17.f);
    (void)props;
}
