#pragma once
// Pictures of whole levels for review: the level as built by the game, at the zoom that shows its
// whole overview area, drawn with GLES 2 offscreen; optionally the items' names and the flight of
// each ragdoll of a solution over it.

#include <cstdint>
#include <string>
#include <vector>

#include "Replay.h"

namespace preview {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

struct PreviewRequest {
    int world = 0, level = 0;
    std::string assetDir, overlayDir;  // overlay: searched first (a freshly packed level)
    std::string writableDir;
    int width = 1200, height = 720;  // pixels
    bool names = false;
    bool hasSolution = false;
    Replay::Script solution;
    std::string caption;  // drawn in the top-left corner when not empty
};

// Needs a current GL context of at least the request's size (see engine::OffscreenGL).
bool RenderLevel(const PreviewRequest& request, Image& out, std::string& error);

// Tiles laid out in `columns`, each scaled down by an integer factor to `tileWidth`; a missing tile
// (empty image) is left grey.
Image ContactSheet(const std::vector<Image>& tiles, int columns, int tileWidth, int gap);

}  // namespace preview
