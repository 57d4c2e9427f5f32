#pragma once
// The hub a windmill turns on: it takes part in no collision, and goes once the level is over.

#include <string>

#include "GameItem.h"

class WindMillAxle : public GameItem {
public:
    static const std::string WINDMILLAXLE_TYPE;  // "WindMillAxle"

    ~WindMillAxle() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
};
