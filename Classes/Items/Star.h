#pragma once
// A twinkling star of the scenery. Each twinkle picks a spot within POSITION_RADIUS of the star's
// place, grows to a random peak scale (dimming a little as it grows), may spin, shrinks back to
// nothing and starts again somewhere else. The first twinkle after a level start begins part-way,
// so the stars of a level do not pulse together.

#include <string>

#include "VisioElement.h"
#include "engine/Types.h"

class Star : public VisioElement {
public:
    static const std::string STAR_TYPE;  // "Star"
    static int starIdx;                  // stars alive
    static constexpr float POSITION_RADIUS = 100.f;
    static constexpr float MAX_SCALE = 1.0f;
    static constexpr int MIN_OPACITY = 216;

    Star();
    ~Star() override;
    void Update(float dt) override;
    // Renames the star "Star_<starIdx>", so that stars never clash in the registry.
    void Init(PropMap& props, engine::Layer* layer) override;
    // Starts a twinkle; with randomPhase it begins part-way through.
    void InitShiningVars(bool randomPhase);

    engine::Vec2 m_OriginPosition;
    float m_fScale;
    float m_fTime;
    float m_fRotateSpeed;  // degrees per second, positive turns clockwise
    float m_fDuration;     // the scale grows by 1 every m_fDuration seconds
    bool m_bIsGrowing;
    float m_fMaxScale;
};
