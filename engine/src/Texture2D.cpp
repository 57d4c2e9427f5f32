/*
 * Turns raw pixels or PNG bytes into textures whose colours are multiplied by alpha, and writes
 * pixels back out as PNG. The creating methods end in createWithPremultipliedRGBA, which checks
 * the size and takes over the pixel buffer. Decoding and encoding go through libpng's simplified
 * interface, always as four bytes per pixel. A texture with a renderer handle passes it to one
 * shared release hook when it is destroyed.
 */
#include "engine/Texture2D.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

// Pictures larger than this are refused rather than risking a huge allocation from a damaged header.
constexpr png_uint_32 kMaxSide = 16384;
// This limit is tighter than the side limit: 16384 x 4096 is exactly 67108864 pixels and passes,
// 16384 x 4097 does not.
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

// The sides are tested before the product, so w * h is computed only for values too small to
// overflow.
bool sizeAcceptable(unsigned long long w, unsigned long long h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

void premultiply(std::vector<uint8_t>& pixels) {
    // Rounded down to whole pixels, so that the alpha at i + 3 is always inside the buffer.
    const size_t n = pixels.size() & ~size_t(3);
    for (size_t i = 0; i < n; i += 4) {
        unsigned a = pixels[i + 3];
        if (a == 255) continue;
        // Rounds to the nearest value and leaves alpha alone: 200 at alpha 128 becomes (25600 +
        // 127) / 255 = 100. Running this twice on the same pixels would darken them.
        for (size_t k = 0; k < 3; ++k) pixels[i + k] = uint8_t((pixels[i + k] * a + 127) / 255);
    }
}

}  // namespace

Texture2D* Texture2D::createWithRGBA(int width, int height, const uint8_t* rgba) {
    // The signs are tested before the casts, which would turn a negative side into a huge unsigned
    // number.
    if (width <= 0 || height <= 0 || !rgba || !sizeAcceptable(unsigned(width), unsigned(height))) {
        logError("texture of %d x %d pixels refused", width, height);
        return nullptr;
    }
    size_t n = size_t(width) * size_t(height) * 4;
    // premultiply works in place, so the caller's pixels are copied first.
    std::vector<uint8_t> pixels(rgba, rgba + n);
    premultiply(pixels);
    return createWithPremultipliedRGBA(width, height, std::move(pixels));
}

// The colours must already be multiplied by alpha. The buffer has to hold exactly width * height *
// 4 bytes and is moved into the texture, so the caller's vector is spent on success.
Texture2D* Texture2D::createWithPremultipliedRGBA(int width, int height, std::vector<uint8_t>&& rgba) {
    if (width <= 0 || height <= 0 || !sizeAcceptable(unsigned(width), unsigned(height)) ||
        rgba.size() != size_t(width) * size_t(height) * 4) {
        logError("texture of %d x %d pixels refused", width, height);
        return nullptr;
    }
    Texture2D* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels = std::move(rgba);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithPNGData(const std::string& png, const std::string& nameForLog) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!decodePremultipliedPNG(png, w, h, rgba)) {
        logError("damaged or unsupported PNG picture %s", nameForLog.c_str());
        return nullptr;
    }
    Texture2D* t = createWithPremultipliedRGBA(w, h, std::move(rgba));
    if (t) t->setKey(nameForLog);
    return t;
}

// Logs nothing and touches only its arguments, which lets TextureCache run it on several threads
// at once.
bool decodePremultipliedPNG(const std::string& png, int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!decodePNG(png, width, height, rgba)) return false;
    premultiply(rgba);
    return true;
}

namespace {
Texture2D::ReleaseHook s_releaseHook = nullptr;
}

void Texture2D::setReleaseHook(ReleaseHook hook) {
    s_releaseHook = hook;
}

Texture2D::~Texture2D() {
    // Handle 0 means there is nothing to give back. The hook runs before the members are
    // destroyed, so it can still use the texture it is passed.
    if (m_handle != 0 && s_releaseHook) s_releaseHook(m_handle, this);
}

// On failure the sizes are zero and `rgba` is empty; the outputs are filled only after the whole
// picture has been read.
bool decodePNG(const std::string& png, int& width, int& height, std::vector<uint8_t>& rgba) {
    width = height = 0;
    rgba.clear();
    // The length test comes first because the signature check reads eight bytes.
    if (png.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(png.data()), 0, 8) != 0) return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        png_image_free(&image);
        return false;
    }
    // Only the header has been read at this point, so an oversized picture is refused before its
    // pixels are allocated.
    if (!sizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Must be set before the buffer is sized: PNG_IMAGE_SIZE depends on it, and libpng converts
    // the picture to this format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgba.swap(pixels);
    return true;
}

// Writes the colours as given, without undoing any multiplication by alpha. `out` stays empty on
// failure.
bool encodePNG(int width, int height, const uint8_t* rgba, std::string& out) {
    out.clear();
    if (width <= 0 || height <= 0 || !rgba || !sizeAcceptable(unsigned(width), unsigned(height)))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;

    png_alloc_size_t size = 0;
    // With no buffer given, this call only reports the size needed; the second call writes the
    // data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr) || size == 0) {
        png_image_free(&image);
        return false;
    }
    std::string buffer(size, '\0');
    if (!png_image_write_to_memory(&image, &buffer[0], &size, 0, rgba, 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    buffer.resize(size);
    out.swap(buffer);
    return true;
}

bool writePNGFile(const std::string& path, int width, int height, const uint8_t* rgba) {
    std::string data;
    if (!encodePNG(width, height, rgba, data)) {
        logError("cannot encode a %d x %d picture for %s", width, height, path.c_str());
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        logError("cannot write picture %s", path.c_str());
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may fail to reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) logError("cannot write picture %s", path.c_str());
    return ok;
}

}  // namespace engine
