#include "HudSupport.h"

#include "BigLevelSelectionLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace HudSupport {

const char* const NUMBER_ATLAS = "GameUI/recharge/num.png";
const char* const LEVEL_NUMBER_ATLAS = "GameUI/pause/levelNumber.png";

engine::Sprite* FrameSprite(const std::string& frameName) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (frame == nullptr) {
        engine::logError("pic error:%s", frameName.c_str());
        return engine::Sprite::create();
    }
    return engine::Sprite::createWithSpriteFrame(frame);
}

engine::LabelAtlas* NumberLabel(const std::string& text, const std::string& atlas, unsigned glyphWidth,
                                unsigned glyphHeight) {
    return engine::LabelAtlas::create(text, atlas, glyphWidth, glyphHeight, '0');
}

engine::LabelAtlas* LevelNumberLabel(int chapter, int level) {
    return NumberLabel(Utils::itoa(chapter) + ":" + Utils::itoa(level), LEVEL_NUMBER_ATLAS, LEVEL_GLYPH_WIDTH,
                       LEVEL_GLYPH_HEIGHT);
}

void PlaceAt(engine::Node* node, float ax, float ay, const engine::Vec2& point) {
    if (node == nullptr) return;
    const engine::Size size = node->boundingBox().size;
    const engine::Vec2 anchor = node->getAnchorPoint();
    node->setPosition(
        engine::Vec2(point.x - (ax - anchor.x) * size.width, point.y - (ay - anchor.y) * size.height));
}

engine::MenuItemSprite* FrameItem(const std::string& normalFrame, const std::string& pressedFrame,
                                  const engine::MenuCallback& callback, float areaX, float areaY,
                                  const engine::Vec2& pictureOffset) {
    engine::Sprite* normal = FrameSprite(normalFrame);
    engine::Sprite* pressed = FrameSprite(pressedFrame);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, callback);
    const engine::Size picture = normal->getContentSize();
    item->setContentSize(engine::Size(picture.width * areaX, picture.height * areaY));
    const engine::Vec2 offset(picture.width * pictureOffset.x, picture.height * pictureOffset.y);
    normal->setPosition(offset);
    pressed->setPosition(offset);
    return item;
}

engine::Size PictureSize(engine::MenuItemSprite* item) {
    if (item == nullptr || item->getNormalImage() == nullptr) return engine::Size();
    return item->getNormalImage()->getContentSize();
}

void PlayClick() {
    SoundManager::Instance()->playSound(SoundManager::SOUND_NEW_LEVEL);
}

engine::Scene* CreateLevelListScene() {
    return SmallLevelSelectionLayer::CreatSmallLevelSelectionScene();
}

engine::Scene* CreateWorldMapScene() {
    return BigLevelSelectionLayer::CreatBigLevelSelectionScene();
}

}  // namespace HudSupport
