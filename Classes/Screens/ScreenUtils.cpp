/*
 * Provides the small pieces the screens are put together from: scenes, labels, sprites, enlarged
 * buttons, stretchable frames and two kinds of feedback. Nearly all of it creates a node and
 * returns it for the caller to add to its tree, keeping no state in between. The shake is the
 * exception: it works on a node already on screen and uses a tagged action on that node to know
 * whether it is still running.
 */
#include "ScreenUtils.h"

#include "SoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"

namespace ScreenUtils {

engine::Scene* SceneWith(engine::Node* layer, int tag) {
    engine::Scene* scene = engine::Scene::create();
    if (layer != nullptr) scene->addChild(layer, 0, tag);
    return scene;
}

// With a design size of 800 x 480 and a visible size of 800 x 450 the result is (0, 30), so an
// edge widget moves in by 15 at the top or bottom.
engine::Size CroppedMargin() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    const engine::Size visible = director->getVisibleSize();
    return engine::Size(win.width - visible.width, win.height - visible.height);
}

const char* const NUMBER_ATLAS = "GameUI/recharge/num.png";

engine::LabelAtlas* NumberLabel(const std::string& text, const std::string& atlas, unsigned glyphWidth,
                                unsigned glyphHeight) {
    return engine::LabelAtlas::create(text, atlas, glyphWidth, glyphHeight, '0');
}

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
    // The picture's own width and height are the middle of a holder twice its size: a picture of
    // 60 x 40 has its centre at (60, 40) in a holder of 120 x 80.
    picture->setPosition(engine::Vec2(size.width, size.height));
    holder->addChild(picture);
    return holder;
}

engine::MenuItemSprite* DoubleSizeItem(const std::string& normalFrame, const std::string& pressedFrame,
                                       const engine::MenuCallback& callback) {
    // Each state gets a holder sized from its own picture, so the pictures stay centred in their
    // holders even if their sizes differ.
    return engine::MenuItemSprite::create(DoubleSizePicture(normalFrame), DoubleSizePicture(pressedFrame),
                                          callback);
}

engine::Scale9Sprite* InformationBar(float width) {
    // The source is 44 wide with a stretchable middle of 14 starting at 15, which leaves a fixed
    // cap of 15 on either side. A bar 100 wide stretches the middle to 70; a width under 30 has no
    // room for the caps.
    engine::Scale9Sprite* bar =
        engine::Scale9Sprite::create("GameUI/bigLevelSelection/informationBg.png",
                                     engine::Rect(0.f, 0.f, 44.f, 27.f), engine::Rect(15.f, 0.f, 14.f, 27.f));
    bar->setPreferredSize(engine::Size(width, 27.f));
    return bar;
}

// A nine-slice whose outer columns keep their width while the middle one stretches to 444 x 242.
engine::Scale9Sprite* ConfirmationFrame() {
    // The caps are 30 wide on both sides of a 20 wide middle, which is stretched to 384 to fill
    // the 444. The height equals the source's, so nothing stretches vertically.
    engine::Scale9Sprite* frame = engine::Scale9Sprite::create("GameUI/bigLevelSelection/frameBg444X242.png",
                                                               engine::Rect(0.f, 0.f, 80.f, 242.f),
                                                               engine::Rect(30.f, 0.f, 20.f, 242.f));
    frame->setPreferredSize(CONFIRMATION_FRAME_SIZE);
    return frame;
}

void PlayButtonSound() {
    SoundManager::Instance()->playSound(SoundManager::SOUND_NEW_LEVEL);
}

void ShakeForTooFewCoins(engine::Node* counter) {
    SoundManager::Instance()->playSound(SoundManager::SOUND_REBOUND);
    // The sound has already played, so a refusal is heard even with no counter or during a shake.
    // Starting a second shake now would also record a displaced position as the place to return
    // to.
    if (counter == nullptr || counter->getActionByTag(TOO_FEW_COINS_SHAKE_TAG) != nullptr) return;
    // Three quick swings of 6 points either way, then exactly back where it stood.
    const float swing = 6.f;
    std::vector<engine::FiniteTimeAction*> steps;
    // One round goes 6 right, 12 left and 6 right, ending where it began after 0.16 s; three
    // rounds take 0.48 s.
    for (int i = 0; i < 3; ++i) {
        steps.push_back(engine::MoveBy::create(0.04f, engine::Vec2(swing, 0.f)));
        steps.push_back(engine::MoveBy::create(0.08f, engine::Vec2(-2.f * swing, 0.f)));
        steps.push_back(engine::MoveBy::create(0.04f, engine::Vec2(swing, 0.f)));
    }
    // The position is read now, before the shake starts, so the final step removes whatever
    // rounding the relative moves have built up.
    steps.push_back(engine::Place::create(counter->getPosition()));
    engine::Sequence* shake = engine::Sequence::create(steps);
    // The tag is what the check at the top looks for; when the sequence ends and leaves the node,
    // the next refusal can shake it again.
    shake->setTag(TOO_FEW_COINS_SHAKE_TAG);
    counter->runAction(shake);
}

}  // namespace ScreenUtils
