// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Apple : public GameItem {
public:
    static const std::string APPLE_NAME;  // "Apple_1"
};
