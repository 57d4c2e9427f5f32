// Stands in until its own behaviour is built.

#pragma once

#include "CannonDock.h"

class IceCannonDock : public CannonDock {
public:
};
