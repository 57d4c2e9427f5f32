// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Fire : public GameItem {
public:
    void Init(PropMap& props, engine::Layer* layer) override;
};
