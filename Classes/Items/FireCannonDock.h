// Stands in until its own behaviour is built.

#pragma once

#include "CannonDock.h"

class FireCannonDock : public CannonDock {
public:
};
