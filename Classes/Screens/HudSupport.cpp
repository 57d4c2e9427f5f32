/*
 * Builds and places the pictures, labels and buttons of the play scene's dialogs, and works out
 * from the static chapter and level numbers what follows the current level. Buttons get their
 * pictures through FrameSprite, which hands back a sprite even for an unknown frame, so the size
 * arithmetic after it can go on. Leaving a level resets shared game state, destroys the world and
 * only then replaces the scene.
 */
#include "HudSupport.h"

#include "BigLevelSelectionLayer.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "SmallLevelSelectionLayer.h"
#include "Utils.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

namespace HudSupport {

namespace {
const float WORLD_MAP_FADE_TIME = 0.3f;
}  // namespace

const char* const LEVEL_NUMBER_ATLAS = "GameUI/pause/levelNumber.png";

engine::Sprite* FrameSprite(const std::string& frameName) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (frame == nullptr) {
        engine::logError("pic error:%s", frameName.c_str());
        return engine::Sprite::create();
    }
    return engine::Sprite::createWithSpriteFrame(frame);
}

engine::LabelAtlas* LevelNumberLabel(int chapter, int level) {
    return ScreenUtils::NumberLabel(Utils::itoa(chapter) + ":" + Utils::itoa(level), LEVEL_NUMBER_ATLAS,
                                    LEVEL_GLYPH_WIDTH, LEVEL_GLYPH_HEIGHT);
}

void PlaceAt(engine::Node* node, float ax, float ay, const engine::Vec2& point) {
    if (node == nullptr) return;
    const engine::Size size = node->boundingBox().size;
    const engine::Vec2 anchor = node->getAnchorPoint();
    // The distance from the node's own anchor to the wanted point, in scaled units, is taken off
    // the target. A box 100 wide with anchor x 0, placed by its middle (ax 0.5) at x 300, gets
    // position x 250.
    node->setPosition(
        engine::Vec2(point.x - (ax - anchor.x) * size.width, point.y - (ay - anchor.y) * size.height));
}

engine::MenuItemSprite* FrameItem(const std::string& normalFrame, const std::string& pressedFrame,
                                  const engine::MenuCallback& callback, float areaX, float areaY,
                                  const engine::Vec2& pictureOffset) {
    engine::Sprite* normal = FrameSprite(normalFrame);
    engine::Sprite* pressed = FrameSprite(pressedFrame);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, callback);
    // The normal picture alone sets the touch area and the offset, so a pressed picture of another
    // size is still placed by the normal one's measure.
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

bool NextWorldIsLocked() {
    // The unlock state is read only on the last level; on an earlier one the first test already
    // gives false.
    return GameLevelData::s_CurrentLevel == SmallLevelSelectionLayer::LEVELS_PER_WORLD &&
           !SaveManager::isBigLevelPassedUnlocked(GameLevelData::s_CurrentChapter + 1);
}

bool NextLevelIsShipped() {
    const bool lastOfWorld = GameLevelData::s_CurrentLevel >= SmallLevelSelectionLayer::LEVELS_PER_WORLD;
    // From the last level of chapter 2 this asks about chapter 3, level 1; from an earlier level 5
    // of chapter 2 it asks about chapter 2, level 6.
    const int world = GameLevelData::s_CurrentChapter + (lastOfWorld ? 1 : 0);
    const int level = lastOfWorld ? 1 : GameLevelData::s_CurrentLevel + 1;
    return GameLevelData::IsLevelShipped(world, level);
}

void LeaveForWorldMap() {
    ScreenUtils::PlayButtonSound();
    // These flags are static and outlive the scene, so they are reset by hand, and updating is off
    // before the world is destroyed.
    GameStatus::s_ShouldUpdate = false;
    GameStatus::s_IsShowingWinDlg = false;
    GameLayer::DestroyCurrentWorld();
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
        WORLD_MAP_FADE_TIME, BigLevelSelectionLayer::CreatBigLevelSelectionScene()));
}

}  // namespace HudSupport
