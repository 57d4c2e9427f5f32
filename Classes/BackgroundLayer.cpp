/*
 * Builds scenery from the property maps in GameLayer::s_GameScenesInfo and registers it in
 * GameLayer::s_GameItems, the name table it shares with the play layer. The maps must be filled
 * before InitNewLevel runs. InitNewLevel sets the scale outright, so zoom from an earlier level
 * does not carry over, while SetScaleAndPosition adds to the current values.
 */
#include "BackgroundLayer.h"

#include "AssertMessage.h"
#include "GameLayer.h"
#include "PropReader.h"
#include "VisioElement.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

const std::string BackgroundLayer::MOON = "Moon_1";

namespace {
const char* const BACKGROUND_KEY = "BackgroundVisioElement";
}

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

// Calls add up: from scale 0.67, two deltas of 0.1 give 0.87.
void BackgroundLayer::SetScaleAndPosition(float scaleDelta, engine::Vec2 moveDelta) {
    setScale(getScale() + scaleDelta);
    setPosition(getPosition() + moveDelta);
}

void BackgroundLayer::CreateBackgroundItems() {
    for (PropMap& props : GameLayer::s_GameScenesInfo) {
        if (!PropReader::Has(props, BACKGROUND_KEY)) continue;
        VisioElement* element = VisioElement::CreateVisioElement(props, this);
        if (element == nullptr) continue;
        element->m_bIsBackgroundElement = true;

        // A picture found in a batch node would be drawn with the play layer's batch, moving with the
        // play field; scenery belongs on this layer.
        engine::Sprite* sprite = element->m_pSprite;
        if (sprite && sprite->getParent() && sprite->getParent() != this) {
            // A node can have only one parent, so the sprite must leave the batch node before
            // addChild takes it.
            sprite->removeFromParentAndCleanup(false);
            element->m_pBatchNode = nullptr;
            addChild(sprite, element->m_nZOrder);
        }

        const std::string& name = element->m_strItemName;
        // The first element with a name keeps it; a later duplicate is reported and dropped.
        if (GameLayer::s_GameItems.count(name)) {
            engine::logError("%s is already there !", name.c_str());
            ShowAssertMessage("jni/../../Classes/BackgroundLayer", "CreateBackgroundItems", 40);
            // Unregistered it would never be updated nor removed with the level: it goes at once.
            delete element;
            continue;
        }
        GameLayer::s_GameItems[name] = element;
        if (name.find(MOON) != std::string::npos) {
            // The element's coordinates and its sprite are moved together so that they agree.
            element->m_nX = MOON_X;
            element->m_nY = MOON_Y;
            if (sprite) sprite->setPosition(engine::Vec2(float(MOON_X), float(MOON_Y)));
        }
    }
}
