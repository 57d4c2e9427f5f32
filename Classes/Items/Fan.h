// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Fan : public GameItem {
public:
    void SwitchBlowing();

    float m_fPower = 0.f;
    float m_fDistance = 0.f;  // reach, metres
};
