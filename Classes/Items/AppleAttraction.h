#pragma once
// The short-lived effect of the attraction power-up: a tiny body welded to the apple that collides
// with nothing and shows two rings pulsing inward, with an occasional hum.

#include <string>

#include "GameItem.h"

namespace engine {
class Sprite;
}

class AppleAttraction : public GameItem {
public:
    static const std::string APPLE_ATTRACTION_TYPE;  // "AppleAttraction"
    static const float DISAPPEARING_TIME;            // 1.5 s for a ring to shrink from 1 to 0
    static const float MIN_SOUND_INTERVAL;           // 1.5 s

    AppleAttraction();
    // Takes both rings out of the layer and the weld to the apple out of the world.
    ~AppleAttraction() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;

    engine::Sprite* m_pCircleA;
    engine::Sprite* m_pCircleB;
    float m_fSoundTimer;
};
