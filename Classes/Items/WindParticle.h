#pragma once
// A puff of wind from a fan: it flies off in the fan's direction, touches nothing, and is gone
// after PARTICLE_LIFE_TIME.

#include <string>

#include "GameItem.h"

class WindParticle : public GameItem {
public:
    static const std::string WINDPARTICLE_TYPE;  // "WindParticle"
    static const float PARTICLE_LIFE_TIME;       // 3 s
    // Counts every particle made; the play layer starts it again when a level's items are gone,
    // so names are unique for the life of a level.
    static int s_partidleIdx;

    WindParticle();
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;

    float m_fLifeTime;
};
