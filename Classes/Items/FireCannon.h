#pragma once
// The barrel of the fire docks.

#include "Cannon.h"

class FireCannon : public Cannon {
public:
    static const std::string FIRE_CANNON_TYPE;     // "FireCannon"
    static const std::string FIRE_CANNON_VERTICE;  // its outline
    static const int WIDTH = 91;
    static const int HEIGHT = 61;

    FireCannon(CannonDock* dock, engine::Layer* layer);
};
