// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Bubble : public GameItem {
public:
    static const std::string BUBBLE_TYPE;  // "Bubble"
};
