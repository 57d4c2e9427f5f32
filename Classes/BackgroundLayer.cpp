#include "BackgroundLayer.h"

const std::string BackgroundLayer::MOON = "Moon_1";

BackgroundLayer* BackgroundLayer::create() {
    BackgroundLayer* layer = new BackgroundLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BackgroundLayer::init() {
    return engine::Layer::init();
}

void BackgroundLayer::InitNewLevel(engine::Vec2 firstSurveyPoint) {
    (void)firstSurveyPoint;
    CreateBackgroundItems();
    setScale(LEVEL_SCALE);
}

void BackgroundLayer::SetScaleAndPosition(float scaleDelta, engine::Vec2 moveDelta) {
    setScale(getScale() + scaleDelta);
    setPosition(getPosition() + moveDelta);
}

// Stands in until the scenery is built: the level's "BackgroundVisioElement" entries make nothing yet.
void BackgroundLayer::CreateBackgroundItems() {}
