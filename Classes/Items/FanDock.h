// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Fan;

class FanDock : public GameItem {
public:
    Fan* m_pFan = nullptr;
};
