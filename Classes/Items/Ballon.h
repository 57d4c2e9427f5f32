// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Ballon : public GameItem {
public:
    static const std::string BALLON_TYPE;  // "Ballon"
};
