#pragma once
// The stand of a fan: it makes the fan in front of itself and welds it on.

#include <string>

#include "GameItem.h"

class Fan;

class FanDock : public GameItem {
public:
    static const std::string FAN_DOCK_TYPE;  // "FanDock"

    FanDock();
    void Init(PropMap& props, engine::Layer* layer) override;
    void createFan(PropMap& props, engine::Layer* layer);

    Fan* m_pFan;  // a child of the dock
};
