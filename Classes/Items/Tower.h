#pragma once
// A tower of the scenery that ragdolls and items collide with: its outline is the built-in one of
// the picture set its picture belongs to.

#include "GameItem.h"

class Tower : public GameItem {
public:
    static const std::string TOWER_TYPE;  // "Tower"
    static const std::string SMALL_GARDEN_TOWER_VERTICE;
    static const std::string STARRY_SKY_TOWER_VERTICE;
    static const std::string STATION_TOWER_VERTICE;

    ~Tower() override;
    void Init(PropMap& props, engine::Layer* layer) override;
};
