// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Bomb : public GameItem {
public:
    void Init(PropMap& props, engine::Layer* layer) override;

    bool m_bShouldExplode = false;
    bool m_bHasExploded = false;
    float m_fPower = 0.f;
    float m_fRadius = 0.f;  // metres
};
