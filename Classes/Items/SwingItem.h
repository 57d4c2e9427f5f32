#pragma once
// An item that moves to and fro along a straight line at constant speed: out for "Distance" points
// in the direction "MovingDirectionAngle" (degrees), in "Duration" seconds, then back past its
// start point, and out again.

#include "GameItem.h"

class SwingItem : public GameItem {
public:
    // How far the direction from the start point may differ from the outward direction (degrees)
    // before a returning item counts as back over its start point.
    static constexpr float RETURN_TOLERANCE = 10.f;

    SwingItem();
    ~SwingItem() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;

    // The same direction in (-180, 180] degrees.
    static float NormalizeDirection(float degrees);

    float m_fMovingDirectionAngle;  // degrees, in (-180, 180]
    float m_fDistance;              // points
    b2Vec2 m_Velocity;              // m/s, imposed every frame
    bool m_bIsReturning;
};
