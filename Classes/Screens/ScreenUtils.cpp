#include "ScreenUtils.h"

#include "SoundManager.h"

namespace ScreenUtils {

engine::Sprite* FrameSprite(const std::string& frameName) {
    return engine::Sprite::createWithSpriteFrameName(frameName);
}

engine::Sprite* FrameSprite(const std::string& frameName, const engine::Vec2& anchor,
                            const engine::Vec2& position) {
    engine::Sprite* sprite = FrameSprite(frameName);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

engine::Node* DoubleSizePicture(const std::string& frameName) {
    engine::Sprite* picture = FrameSprite(frameName);
    const engine::Size size = picture->getContentSize();
    engine::Node* holder = engine::Node::create();
    holder->setContentSize(engine::Size(size.width * 2.f, size.height * 2.f));
    picture->setPosition(engine::Vec2(size.width, size.height));
    holder->addChild(picture);
    return holder;
}

engine::MenuItemSprite* DoubleSizeItem(const std::string& normalFrame, const std::string& pressedFrame,
                                       const engine::MenuCallback& callback) {
    return engine::MenuItemSprite::create(DoubleSizePicture(normalFrame), DoubleSizePicture(pressedFrame),
                                          callback);
}

void PlayButtonSound() {
    SoundManager::Instance()->playSound(SoundManager::SOUND_NEW_LEVEL);
}

}  // namespace ScreenUtils
