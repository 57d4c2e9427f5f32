// Stands in until its own behaviour is built.

#pragma once

#include "WheelCannonDock.h"

class HeavyWheelCannonDock : public WheelCannonDock {
public:
};
