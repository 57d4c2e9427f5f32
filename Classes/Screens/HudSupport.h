#pragma once
// Building blocks shared by the play scene's HUD and its dialogs: pictures by frame name, level
// numbers, placing a node by a point of its own box, button items with enlarged touch areas, and
// leaving a level for the world map.

#include <string>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace HudSupport {

// The big level numbers of the pause and win dialogs: glyphs 30 x 36 from '0'.
extern const char* const LEVEL_NUMBER_ATLAS;
const unsigned LEVEL_GLYPH_WIDTH = 30;
const unsigned LEVEL_GLYPH_HEIGHT = 36;

// A sprite of a frame of the loaded sheets; a missing frame logs "pic error:<name>" and gives an
// empty sprite, so a screen never fails on a missing picture.
engine::Sprite* FrameSprite(const std::string& frameName);
// "chapter:level" in the big level digits (':' is the glyph after '9').
engine::LabelAtlas* LevelNumberLabel(int chapter, int level);

// Positions `node` so that the point at fractions (ax, ay) of its scaled box lies on `point`
// (in the parent's space).
void PlaceAt(engine::Node* node, float ax, float ay, const engine::Vec2& point);

// A button whose touch area is `areaX` x `areaY` times its picture, with both pictures placed at
// `pictureOffset` (fractions of the picture's size) inside the item.
engine::MenuItemSprite* FrameItem(const std::string& normalFrame, const std::string& pressedFrame,
                                  const engine::MenuCallback& callback, float areaX = 1.f, float areaY = 1.f,
                                  const engine::Vec2& pictureOffset = engine::Vec2());
// The size of the picture a FrameItem shows.
engine::Size PictureSize(engine::MenuItemSprite* item);

// Whether the current level is the last of its world and the next world is still locked, so that
// "next" leads to the world map instead of a level.
bool NextWorldIsLocked();
// Whether the level after the current one ships with the game; when it does not, "next" leads to
// the level list instead.
bool NextLevelIsShipped();
// Ends the level and fades to the world map (with the button click).
void LeaveForWorldMap();

}  // namespace HudSupport
