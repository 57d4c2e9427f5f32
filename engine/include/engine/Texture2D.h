#pragma once
// A picture in memory: RGBA8 pixels with premultiplied alpha, kept after upload so that every
// texture can be rebuilt after the GL context is lost. The renderer owns the GPU side (a handle).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Copies `rgba` (width * height * 4 bytes, straight alpha) and premultiplies it. Like every
    // create function the result is autoreleased; nullptr for an empty or oversized picture.
    static Texture2D* createWithRGBA(int width, int height, const uint8_t* rgba);
    // Decodes a PNG held in memory; nullptr (and one log line naming `nameForLog`) when damaged.
    static Texture2D* createWithPNGData(const std::string& png, const std::string& nameForLog);
    // Takes pixels that are already premultiplied (see decodePremultipliedPNG) without a copy;
    // nullptr when the size and the pixels do not agree.
    static Texture2D* createWithPremultipliedRGBA(int width, int height, std::vector<uint8_t>&& rgba);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }  // premultiplied RGBA8
    const std::string& getKey() const { return m_key; }
    void setKey(const std::string& key) { m_key = key; }

    // GPU handle owned by the renderer; 0 until uploaded (and after a context loss).
    unsigned getRendererHandle() const { return m_handle; }
    void setRendererHandle(unsigned handle) { m_handle = handle; }
    // Bumped whenever the pixels change, so the renderer knows to upload again.
    unsigned getGeneration() const { return m_generation; }

    // The renderer in use installs this to free a texture's GPU side as soon as the texture dies.
    using ReleaseHook = void (*)(unsigned rendererHandle, const Texture2D* texture);
    static void setReleaseHook(ReleaseHook hook);

private:
    Texture2D() = default;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_key;
    unsigned m_handle = 0;
    unsigned m_generation = 1;
};

// PNG encoding (screenshots, tools, tests). Straight-alpha RGBA8 rows, top row first.
bool encodePNG(int width, int height, const uint8_t* rgba, std::string& out);
bool writePNGFile(const std::string& path, int width, int height, const uint8_t* rgba);
// PNG decoding to straight-alpha RGBA8, top row first.
bool decodePNG(const std::string& png, int& width, int& height, std::vector<uint8_t>& rgba);
// decodePNG, then premultiplies the pixels as textures keep them. Touches nothing but its arguments,
// so pictures can be decoded on several threads at once.
bool decodePremultipliedPNG(const std::string& png, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine
