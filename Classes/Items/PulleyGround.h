#pragma once
// A fixed anchor of a pulley: the rope runs over it; it collides with nothing.

#include "GameItem.h"

class PulleyGround : public GameItem {
public:
    static const std::string PULLEY_GROUND_TYPE;  // "PulleyGround"

    ~PulleyGround() override;
    void Init(PropMap& props, engine::Layer* layer) override;
};
