#pragma once
// The white flash on a mirror board after a teleport: it grows for about nine frames and goes.

#include <string>

#include "GameItem.h"

class MirrorWhiteLight : public GameItem {
public:
    static const std::string MIRROR_WHITE_LIGHT_TYPE;  // "MirrorWhiteLight"
    static const float GROWTH_PER_FRAME;               // 0.5 of the picture's size, every frame
    static const float MAX_SCALE;                      // 5: beyond it the flash is over

    // Destroys the weld to its board first.
    ~MirrorWhiteLight() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
};
