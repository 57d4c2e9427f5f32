// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Web : public GameItem {
public:
};
