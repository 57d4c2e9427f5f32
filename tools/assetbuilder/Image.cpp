/*
 * Draws SVG text into 32-bit pixel images, composes images and stores them as PNG. In memory a
 * pixel is 0xAARRGGBB with colours premultiplied by alpha, the layout cairo uses for ARGB32, so
 * renderSvg can draw straight into the pixel buffer and over can blend without dividing. PNG
 * stores straight alpha, so writePng converts each pixel on the way out. The functions that can
 * fail return false, and renderSvg and writePng also give a message.
 */
#include "Image.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace assetbuilder {

namespace {

// Calls `f(source pixel, destination pixel)` for every pixel of `src`, placed with its top-left
// corner at (x, y), that lands inside `dst`.
template <typename F>
void forEachOverlap(Image& dst, const Image& src, int x, int y, F f) {
    for (int sy = 0; sy < src.height; ++sy) {
        int dy = y + sy;
        // Clipping here and in the column loop lets x and y be negative or reach past the edge:
        // with x = -3, source column 3 lands in column 0.
        if (dy < 0 || dy >= dst.height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            f(src.pixels[static_cast<size_t>(sy) * src.width + sx],
              dst.pixels[static_cast<size_t>(dy) * dst.width + dx]);
        }
    }
}

}  // namespace

// Replaces pixels including their alpha, so transparent source pixels clear what was below them.
void Image::blit(const Image& src, int x, int y) {
    forEachOverlap(*this, src, x, y, [](uint32_t s, uint32_t& d) { d = s; });
}

// Source-over blending for premultiplied pixels: result = source + destination * (255 - source
// alpha) / 255, rounded, with alpha treated like the colours. Example: 0x80800000 over 0xFF0000FF
// has inv = 127, so blue becomes (255 * 127 + 127) / 255 = 127 and the result is 0xFF80007F.
void Image::over(const Image& src, int x, int y) {
    forEachOverlap(*this, src, x, y, [](uint32_t s, uint32_t& d) {
        uint32_t sa = s >> 24;
        if (sa == 255) {
            d = s;
            return;
        }
        if (sa == 0) return;
        uint32_t inv = 255 - sa;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t sc = (s >> shift) & 0xFF;
            uint32_t dc = (d >> shift) & 0xFF;
            uint32_t c = sc + (dc * inv + 127) / 255;
            // Keeps a channel from spilling into the next one when a source colour exceeds its
            // alpha.
            if (c > 255) c = 255;
            out |= c << shift;
        }
        d = out;
    });
}

bool renderSvg(const std::string& svg, int width, int height, Image& out, std::string& error) {
    // Bounds the buffer at 8192 * 8192 * 4 bytes, or 256 MiB, before anything is allocated.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "bad picture size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        error = std::string("SVG parse error: ") + (gerror ? gerror->message : "unknown");
        if (gerror) g_error_free(gerror);
        return false;
    }
    // Replaced only once the SVG has parsed. Cairo borrows this buffer, so out must not be resized
    // until the surface is destroyed.
    out = Image(width, height);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(out.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    // Finishes pending drawing, so the pixels are complete before they are read directly.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (!ok) {
        error = std::string("SVG render error: ") + (gerror ? gerror->message : "unknown");
        if (gerror) g_error_free(gerror);
        return false;
    }
    return true;
}

// Writes to a temporary name and renames at the end, so a failure midway never leaves a
// half-written picture at path.
bool writePng(const std::string& path, const Image& image, std::string& error) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + tmp;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        std::fclose(f);
        error = "libpng setup failed";
        return false;
    }
    // Allocated before setjmp, so that a jump back from a libpng error does not skip its
    // construction or lose its memory.
    std::vector<unsigned char> row(static_cast<size_t>(image.width) * 4);
    // libpng reports errors by jumping back here, so any failing png_ call below ends in this
    // cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication with rounding: alpha 128 and red 64 give (64 * 255 +
            // 64) / 128 = 128. Alpha 0 would divide by zero, and at 255 the values are already
            // right.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
                if (r > 255) r = 255;
                if (g > 255) g = 255;
                if (b > 255) b = 255;
            }
            unsigned char* o = &row[static_cast<size_t>(x) * 4];
            o[0] = static_cast<unsigned char>(r);
            o[1] = static_cast<unsigned char>(g);
            o[2] = static_cast<unsigned char>(b);
            o[3] = static_cast<unsigned char>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at close, so a full disk can show up here; the rename
    // must wait for it.
    if (std::fclose(f) != 0) {
        error = "cannot finish " + tmp;
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp;
        return false;
    }
    return true;
}

// Reads only the first 24 bytes: the 8-byte signature, the chunk length, "IHDR", then width and
// height with the high byte first. Bytes 0, 0, 1, 0 mean 256. No pixels are decoded, and width and
// height stay untouched on failure.
bool readPngSize(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 24 || std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    height = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    return true;
}

}  // namespace assetbuilder
