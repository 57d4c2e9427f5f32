#pragma once
// The scenery behind the play layer: sky, moon, clouds, stars and sails. The camera scales and
// shifts it by its own amounts, so the scenery moves differently from the play field.

#include <string>

#include "engine/Scene.h"

class BackgroundLayer : public engine::Layer {
public:
    static const std::string MOON;  // "Moon_1"
    static constexpr float LEVEL_SCALE = 0.67f;

    static BackgroundLayer* create();
    bool init() override;

    // Called at every level start, after the play layer has stopped this layer's actions and put it
    // at (0, 0): builds the level's scenery and sets the scale.
    void InitNewLevel(engine::Vec2 firstSurveyPoint);
    // scale += scaleDelta, position += moveDelta.
    void SetScaleAndPosition(float scaleDelta, engine::Vec2 moveDelta);
    void CreateBackgroundItems();
};
