#pragma once
// The barrel of the heavy docks.

#include "Cannon.h"

class HeavyCannon : public Cannon {
public:
    static const std::string HEAVY_CANNON_TYPE;     // "HeavyCannon"
    static const std::string HEAVY_CANNON_VERTICE;  // its outline
    static const int WIDTH = 95;
    static const int HEIGHT = 76;

    HeavyCannon(CannonDock* dock, engine::Layer* layer);
};
