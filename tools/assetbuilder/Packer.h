#pragma once
// Places rectangles on a texture: shelves filled left to right, tallest pictures first, on the
// smallest power-of-two texture that holds them all.

#include <string>
#include <vector>

namespace assetbuilder {

struct PackItem {
    int width = 0;
    int height = 0;
    int x = 0;  // filled in by pack
    int y = 0;
};

// Packs `items` (in place) with `padding` transparent pixels between pictures and along the edges.
// Returns false when they do not fit into maxSize x maxSize.
bool pack(std::vector<PackItem>& items, int padding, int maxSize, int& textureWidth, int& textureHeight);

}  // namespace assetbuilder
