#pragma once
// The melting-water picture of melting ice: made and welded by GameItem::SetUpFire, it neither falls
// nor collides, plays its ten frames once (1 s) while the block fades, and turns with the block.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class IceMelt : public GameItem {
public:
    static const std::string ICEMELT_TYPE;  // "IceMelt"
    static const std::string ANIM_BASE;     // "IceToWater"
    static const int ANIM_FRAME_COUNT;      // 10
    static const float ANIM_FRAME_TIME;     // 0.1 s

    ~IceMelt() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void CreateIceMeltAction();

    engine::Action* m_pAnimAction = nullptr;  // retained
};
