#pragma once
// Sails of the scenery (a windmill's vanes, a wheel): they turn clockwise at an even pace.

#include "VisioElement.h"

class BackGroundWinnower : public VisioElement {
public:
    static constexpr float ROTATE_SPEED = 15.f;  // degrees per second, clockwise

    ~BackGroundWinnower() override;
    void Update(float dt) override;
};
