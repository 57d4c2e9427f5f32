#pragma once
// The drawn wheel of a pulley. Its body is 10 points narrower than its picture, so the rope seems
// to run in the wheel's groove.

#include "GameItem.h"

class PulleyWheel : public GameItem {
public:
    static const std::string PULLEY_WHEEL_TYPE;  // "PulleyWheel"

    ~PulleyWheel() override;
    void Init(PropMap& props, engine::Layer* layer) override;
};
