/*
 * Makes a Cannon of fixed size, 84 by 54, equal to its outline's extent.
 */
#include "IceCannon.h"

const std::string IceCannon::ICE_CANNON_TYPE = "IceCannon";
const std::string IceCannon::ICE_CANNON_VERTICE = "31,0,84,2,84,53,30,54,9,47,1,27,9,9";

IceCannon::IceCannon(CannonDock* dock, engine::Layer* layer) : Cannon(dock, layer, WIDTH, HEIGHT) {}
