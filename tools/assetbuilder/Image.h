#pragma once
// Pictures in memory as premultiplied ARGB words (cairo's layout), SVG rasterising and PNG output.

#include <cstdint>
#include <string>
#include <vector>

namespace assetbuilder {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, row-major, top row first

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0u) {}
    bool empty() const { return width <= 0 || height <= 0; }
    // Copies `src` with its top-left corner at (x, y); parts outside are clipped.
    void blit(const Image& src, int x, int y);
    // Draws `src` over this picture with alpha blending.
    void over(const Image& src, int x, int y);
};

// Rasterises an SVG document into a picture of exactly `width` x `height` pixels; the document's
// viewBox is fitted into that box. On failure returns false and says why in `error`.
bool renderSvg(const std::string& svg, int width, int height, Image& out, std::string& error);

// Writes a picture as an 8-bit RGBA PNG (straight alpha). Deterministic for equal pictures.
bool writePng(const std::string& path, const Image& image, std::string& error);

// Reads the size of a PNG file (used by tests and checks). Returns false when it is not a PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace assetbuilder
