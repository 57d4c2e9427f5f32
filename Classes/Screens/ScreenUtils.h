#pragma once
// Small building blocks shared by the menu screens: pictures by frame name, menu items whose
// touch area is twice the picture, corner placement and the button click.

#include <string>

#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace ScreenUtils {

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

// The click every menu button makes.
void PlayButtonSound();

}  // namespace ScreenUtils
