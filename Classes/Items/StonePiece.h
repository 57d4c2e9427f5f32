#pragma once
// One loose piece of a broken stone: it flies off in a random direction and is removed after 3 s,
// or after 1 s once it has nearly come to rest. Webs never catch pieces.

#include <string>
#include <vector>

#include "GameItem.h"

class StonePiece : public GameItem {
public:
    static const std::string STONEPIECE_TYPE;  // "StonePiece"
    // Sprite-frame names of the pieces, by scenery.
    static const std::vector<std::string> s_smallGardenStationSharedResources;
    static const std::vector<std::string> s_smallGardenResources;
    static const std::vector<std::string> s_skyResources;
    static const std::vector<std::string> s_stationResources;
    static constexpr float LIFE_TIME = 3.f;         // seconds at most
    static constexpr float REST_LIFE_TIME = 1.f;    // seconds at least, once nearly at rest
    static constexpr float REST_SPEED = 0.1f;       // m/s below which a piece is at rest
    static constexpr float MAX_START_SPEED = 10.f;  // m/s per component

    ~StonePiece() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;

    float m_fLifeTime = 0.f;
};
