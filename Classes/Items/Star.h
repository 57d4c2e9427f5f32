// Stands in until its own behaviour is built.

#pragma once

#include "VisioElement.h"

class Star : public VisioElement {
public:
    static const std::string STAR_TYPE;  // "Star"
};
