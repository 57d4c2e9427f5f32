// Stands in until its own behaviour is built.

#pragma once

#include "CannonDock.h"

class HeavyCannonDock : public CannonDock {
public:
};
