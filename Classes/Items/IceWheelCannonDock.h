// Stands in until its own behaviour is built.

#pragma once

#include "WheelCannonDock.h"

class IceWheelCannonDock : public WheelCannonDock {
public:
};
