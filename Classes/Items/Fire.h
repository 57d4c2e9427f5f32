#pragma once
// One flame of a burning item: made and welded there by GameItem::SetUpFire, it neither falls nor
// collides, flickers through five frames and stays upright however the burning item turns.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class Fire : public GameItem {
public:
    static const std::string FIRE_TYPE;  // "Fire"
    static const int ANIM_FRAME_COUNT;   // 5
    static const float ANIM_FRAME_TIME;  // 0.2 s

    ~Fire() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void CreateFireAction() override;

    engine::Action* m_pAnimAction = nullptr;  // retained
};
