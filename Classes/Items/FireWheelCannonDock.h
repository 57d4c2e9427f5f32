// Stands in until its own behaviour is built.

#pragma once

#include "WheelCannonDock.h"

class FireWheelCannonDock : public WheelCannonDock {
public:
};
