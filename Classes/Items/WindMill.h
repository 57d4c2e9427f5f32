// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class WindMill : public GameItem {
public:
    void Reverse();
    void Rotate();
};
