// Stands in until its own behaviour is built.

#pragma once

#include "VisioElement.h"

class BackGroundWinnower : public VisioElement {
public:
};
