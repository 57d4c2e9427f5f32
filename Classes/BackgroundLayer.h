#pragma once
// The scenery behind the play layer: sky, moon, clouds, stars and sails. It holds no physics.
// Scenery elements are the level's elements whose properties carry "BackgroundVisioElement"; the
// play layer skips them and this layer builds them on itself. The camera scales and shifts this
// layer by its own amounts, so the scenery moves differently from the play field.

#include <string>

#include "engine/Scene.h"

class BackgroundLayer : public engine::Layer {
public:
    static const std::string MOON;  // "Moon_1"
    static constexpr float LEVEL_SCALE = 0.67f;
    // Wherever a level puts the moon, it shines here (layer points).
    static constexpr int MOON_X = 920;
    static constexpr int MOON_Y = 600;

    static BackgroundLayer* create();
    bool init() override;

    // Called at every level start, after the play layer has stopped this layer's actions and put it
    // at (0, 0): builds the level's scenery and sets the scale.
    void InitNewLevel(engine::Vec2 firstSurveyPoint);
    // scale += scaleDelta, position += moveDelta.
    void SetScaleAndPosition(float scaleDelta, engine::Vec2 moveDelta);
    // Builds and registers the scenery elements of the loaded level, in file order.
    void CreateBackgroundItems();
};
