/*
 * Makes a Cannon of fixed size, 95 by 76, equal to the outline's largest coordinates.
 */
#include "HeavyCannon.h"

const std::string HeavyCannon::HEAVY_CANNON_TYPE = "HeavyCannon";
const std::string HeavyCannon::HEAVY_CANNON_VERTICE = "15,4,51,0,95,12,95,64,63,76,30,75,1,54,2,21";

HeavyCannon::HeavyCannon(CannonDock* dock, engine::Layer* layer) : Cannon(dock, layer, WIDTH, HEIGHT) {}
