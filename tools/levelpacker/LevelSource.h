#pragma once
// The compact level source: one item per line, diff-friendly, packed into the game's level XML.
//
//   # comment                           anything after "#" is ignored
//   define ground ItemBodyType=static   a template: named defaults that items can use
//   Ground_1 use=ground x=0 y=-88       an item: its name, then key=value pairs
//   CannonDock_1 CannonDock x=60 y=12   a second word without "=" is the item's "ItemType"
//     LayerX=400 LayerY=240             an indented line continues the item above it
//   Help_1 Help Text="two words"        double quotes keep spaces in a value
//
// Keys keep the order they are written in (a template's first); a key given again replaces the
// earlier value in place. "use=" may name several templates, separated by commas.

#include <string>
#include <utility>
#include <vector>

namespace levelpacker {

struct Item {
    std::vector<std::pair<std::string, std::string>> properties;  // in order; "ItemName" first
    int line = 0;                                                 // where the item starts
};

// False, with "line N: what" in `error`, on anything the format does not allow.
bool ParseLevelSource(const std::string& text, std::vector<Item>& items, std::string& error);
// The level document the game reads: GameScene / gameItems / GameItem / gameItemPropertys /
// GameItemProperty with property and value.
std::string WriteLevelXml(const std::vector<Item>& items);
// zlib stream of `data` at the best compression. False if zlib fails.
bool Compress(const std::string& data, std::string& out);

}  // namespace levelpacker
