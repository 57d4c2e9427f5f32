#pragma once
// Small building blocks shared by the screens: making a layer and the scene that holds it,
// number labels, pictures by frame name, menu items whose touch area is twice the picture, and
// the button click.

#include <string>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace engine {
class Scale9Sprite;
class Scene;
}  // namespace engine

namespace ScreenUtils {

// A new T after its init(): autoreleased, or nullptr (nothing left over) when init() fails.
template <typename T>
T* CreateInitialised() {
    T* object = new T();
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A new scene holding `layer` under `tag`; the scene is empty when there is no layer.
engine::Scene* SceneWith(engine::Node* layer, int tag = -1);

// What the fill policy crops off the design area, across and up (the design size less the
// visible size); a screen moves its edge widgets in by half of it.
engine::Size CroppedMargin();

// The number atlas most counters use: glyphs 17 x 22 from '0'.
extern const char* const NUMBER_ATLAS;
const unsigned NUMBER_GLYPH_WIDTH = 17;
const unsigned NUMBER_GLYPH_HEIGHT = 22;
// A character-map label whose glyphs start at '0'.
engine::LabelAtlas* NumberLabel(const std::string& text, const std::string& atlas = NUMBER_ATLAS,
                                unsigned glyphWidth = NUMBER_GLYPH_WIDTH,
                                unsigned glyphHeight = NUMBER_GLYPH_HEIGHT);

// A sprite of the named frame (an empty sprite, with a log line, when the frame is missing).
engine::Sprite* FrameSprite(const std::string& frameName);
// The same, with the given anchor at `position`.
engine::Sprite* FrameSprite(const std::string& frameName, const engine::Vec2& anchor,
                            const engine::Vec2& position);

// A node twice the size of the picture, with the picture centred on it.
engine::Node* DoubleSizePicture(const std::string& frameName);
// A menu item twice the size of its pictures (normal and pressed), each picture centred, so that
// small buttons are easy to hit.
engine::MenuItemSprite* DoubleSizeItem(const std::string& normalFrame, const std::string& pressedFrame,
                                       const engine::MenuCallback& callback);

// The rounded bar behind a counter (coins, stock, prices), `width` points wide and 27 high.
engine::Scale9Sprite* InformationBar(float width);
// The frame of a confirmation dialog (unlocking a world, skipping a level) at its own size.
const engine::Size CONFIRMATION_FRAME_SIZE(444.f, 242.f);
engine::Scale9Sprite* ConfirmationFrame();

// The click every menu button makes.
void PlayButtonSound();

// Says that a confirmation was refused for want of coins: the rebound sound plays and `counter` (the
// coins on screen, or the button that asked) shakes sideways for a moment and comes back to rest where
// it was. Nothing else changes. A second refusal while it shakes only plays the sound.
void ShakeForTooFewCoins(engine::Node* counter);
// The tag of that shake among the counter's actions.
const int TOO_FEW_COINS_SHAKE_TAG = 0x434F;

}  // namespace ScreenUtils
