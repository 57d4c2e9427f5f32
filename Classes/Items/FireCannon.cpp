/*
 * Passes the fire barrel's fixed size to the Cannon base and adds no behaviour.
 */
#include "FireCannon.h"

const std::string FireCannon::FIRE_CANNON_TYPE = "FireCannon";
const std::string FireCannon::FIRE_CANNON_VERTICE = "18,5,84,6,84,57,18,56,0,37,0,25";

FireCannon::FireCannon(CannonDock* dock, engine::Layer* layer) : Cannon(dock, layer, WIDTH, HEIGHT) {}
