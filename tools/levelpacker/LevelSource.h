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
//   include themes/garden.theme         reads another source here: its templates and items
//
// Keys keep the order they are written in (a template's first); a key given again replaces the
// earlier value in place. "use=" may name several templates, separated by commas.
//
// Includes hold what many levels share: templates and scenery (one file per scenery theme in
// assets/levels/themes/). The path is relative to the including file's directory, has no ".."
// part and is not absolute. An item written again after the include that brought it (same name, in
// the including file) amends it: its keys replace the included values in place or are added, and the
// item keeps its place in the level. A name given twice within one file is a mistake.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace levelpacker {

struct Item {
    std::vector<std::pair<std::string, std::string>> properties;  // in order; "ItemName" first
    int line = 0;                                                 // where the item starts
    std::string file;  // the source file it was written in ("" for text parsed on its own)
    // Lines that amended the item, with their file, after the include that brought it.
    std::vector<std::pair<std::string, int>> amendments;
};

// Reads the file at a path; false when it cannot be read.
using SourceReader = std::function<bool(const std::string& path, std::string& text)>;

// False, with "line N: what" in `error`, on anything the format does not allow. Text parsed on its
// own cannot include other files.
bool ParseLevelSource(const std::string& text, std::vector<Item>& items, std::string& error);
// The same for a source file, with its includes; errors read "FILE:LINE: what". Without a reader
// the files are read from disk.
bool ParseLevelFile(const std::string& path, std::vector<Item>& items, std::string& error,
                    const SourceReader& reader = nullptr);
// The level document the game reads: GameScene / gameItems / GameItem / gameItemPropertys /
// GameItemProperty with property and value.
std::string WriteLevelXml(const std::vector<Item>& items);
// zlib stream of `data` at the best compression. False if zlib fails.
bool Compress(const std::string& data, std::string& out);
// Packs a source file (with its includes) into the compressed level file at `output`, through a
// temporary file and a rename. False, with what is wrong, when either fails.
bool PackLevelFile(const std::string& source, const std::string& output, std::string& error);

}  // namespace levelpacker
