#pragma once
// Shared pieces of the pixel tests: one offscreen GL context per process, a canvas that draws one
// frame and reads it back, and small pictures made in code.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/GLES2Renderer.h"
#include "engine/OffscreenGL.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace rendertest {

using namespace engine;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The process's offscreen context; recreate() drops it and makes a new one, which is what a
// context loss looks like to the renderer.
inline std::unique_ptr<OffscreenGL>& context() {
    static std::unique_ptr<OffscreenGL> gl;
    return gl;
}
inline OffscreenGL* gl() {
    if (!context()) context() = OffscreenGL::create(kWidth, kHeight);
    return context().get();
}
inline OffscreenGL* recreateContext() {
    context().reset();
    return gl();
}

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// What a frame left in the framebuffer. Coordinates are framebuffer pixels from the bottom-left,
// the way design points map onto them when the design size equals the surface.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    Pixel at(int x, int yUp) const {
        size_t i = (size_t(height - 1 - yUp) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline ::testing::AssertionResult near(const Pixel& got, const Pixel& want, int tolerance = 2) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

inline Image read(GLES2Renderer& renderer) {
    Image img;
    EXPECT_TRUE(renderer.readPixels(img.width, img.height, img.rgba));
    return img;
}

// A texture of w x h pixels from a function of (x, y-from-top) giving straight-alpha RGBA.
template <typename F>
RefPtr<Texture2D> makeTexture(int w, int h, F colorAt) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = colorAt(x, y);
            uint8_t* o = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            o[0] = uint8_t(p.r), o[1] = uint8_t(p.g), o[2] = uint8_t(p.b), o[3] = uint8_t(p.a);
        }
    return RefPtr<Texture2D>(Texture2D::createWithRGBA(w, h, rgba.data()));
}

inline RefPtr<Texture2D> solidTexture(int w, int h, Pixel p) {
    return makeTexture(w, h, [p](int, int) { return p; });
}

// An axis-aligned quad covering [x0,x1] x [y0,y1] in design points, showing the whole texture
// upright, with one vertex colour.
inline Quad rectQuad(float x0, float y0, float x1, float y1, Color4B color = Color4B(255, 255, 255, 255)) {
    Quad q;
    q.bl.position = Vec2(x0, y0), q.bl.u = 0.f, q.bl.v = 1.f;
    q.br.position = Vec2(x1, y0), q.br.u = 1.f, q.br.v = 1.f;
    q.tl.position = Vec2(x0, y1), q.tl.u = 0.f, q.tl.v = 0.f;
    q.tr.position = Vec2(x1, y1), q.tr.u = 1.f, q.tr.v = 0.f;
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    return q;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gl(), nullptr) << "no offscreen GL context (Mesa's EGL is needed)";
        gl()->makeCurrent();
        renderer = std::make_unique<GLES2Renderer>();
        renderer->setSurfaceSize(kWidth, kHeight);
    }
    void TearDown() override {
        renderer.reset();
        AutoreleasePool::shared().drain();
    }
    // Starts a frame whose design area is the whole surface, one point per pixel.
    void begin(Color4F clear = Color4F(0.f, 0.f, 0.f, 1.f)) {
        renderer->beginFrame(Rect(0, 0, kWidth, kHeight), Size(kWidth, kHeight), clear);
    }

    std::unique_ptr<GLES2Renderer> renderer;
};

}  // namespace rendertest
