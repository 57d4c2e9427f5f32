#pragma once
// The barrel of the ice docks.

#include "Cannon.h"

class IceCannon : public Cannon {
public:
    static const std::string ICE_CANNON_TYPE;     // "IceCannon"
    static const std::string ICE_CANNON_VERTICE;  // its outline
    static const int WIDTH = 84;
    static const int HEIGHT = 54;

    IceCannon(CannonDock* dock, engine::Layer* layer);
};
