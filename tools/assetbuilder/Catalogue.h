#pragma once
// The art catalogue: which pictures exist, where each one is drawn from and where it goes.
//
// A catalogue is a text file, one statement per line, a '#' that begins a word starts a comment:
//   set key=value ...                       defaults for every later entry (palette, outline width)
//   include other.txt                       reads another catalogue file (relative to this one)
//   sheet <path>                            starts a sprite sheet: <path>.png and <path>.plist
//   frame <name> <template> <WxH> [k=v..]   one frame of the current sheet
//   series <name%d> <from> <to> <template> <WxH> [k=v..]
//                                           frames for i = from..to; the template sees i, first, last
//   image <path> <template> <WxH> [k=v..]   a picture written as its own file
//   atlas <path> <template> <WxH> glyphs=a,b,c [k=v..]
//                                           a character-map image: one row of glyph cells, each drawn
//                                           by the template with the glyph text in "glyph"
//   font <path.fnt> size=<px> [k=v..]       a bitmap font (text format) with its page picture
// Values run to the next space; "%20" in a value stands for a space.

#include <string>
#include <vector>

#include "Template.h"

namespace assetbuilder {

struct Picture {
    std::string name;   // frame name or file path
    std::string templ;  // template file name under the art folder
    int width = 0;
    int height = 0;
    Params params;      // entry parameters over the defaults, with W and H added
    std::string where;  // "file:line" for messages
};

struct Sheet {
    std::string path;  // without extension, relative to the output root
    std::vector<Picture> frames;
    std::string where;
};

struct Atlas {
    std::string path;
    std::string templ;
    int glyphWidth = 0;
    int glyphHeight = 0;
    std::vector<std::string> glyphs;
    Params params;
    std::string where;
};

struct Font {
    std::string path;  // the .fnt file; the page is the same path with .png
    Params params;
    std::string where;
};

struct Catalogue {
    std::vector<Sheet> sheets;
    std::vector<Picture> images;
    std::vector<Atlas> atlases;
    std::vector<Font> fonts;
    std::vector<std::string> files;  // every catalogue file read, for change tracking
};

// Reads a catalogue and everything it includes. Returns false with every problem listed in `errors`
// (unknown statements, bad sizes, duplicate frame names, frames outside a sheet).
bool loadCatalogue(const std::string& path, Catalogue& out, std::vector<std::string>& errors);

}  // namespace assetbuilder
