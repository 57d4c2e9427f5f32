#pragma once
// A hot level item: what touches it reacts through the contact rules (bombs explode, wood burns,
// ice melts, bubbles burst, ice ragdolls are parked, mirrors pass it on), and it sets webs on fire.
// Webs never catch it. Its six frames flicker forever.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class FireBall : public GameItem {
public:
    static const std::string FIREBALL_TYPE;  // "FireBall"
    static const int ANIM_FRAME_COUNT;       // 6
    static const float ANIM_FRAME_TIME;      // 0.2 s

    ~FireBall() override;
    void Init(PropMap& props, engine::Layer* layer) override;

    // The running sprite keeps it alive; the fireball holds no reference of its own.
    engine::Action* m_pAnimAction = nullptr;
};
