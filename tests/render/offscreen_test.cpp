// The offscreen context itself: surfaceless by default, the pbuffer fallback, resizing, bad sizes.

#include <stdlib.h>

#include "render_support.h"

namespace rendertest {
namespace {

// Draws one red quad over the whole surface and reports whether the middle pixel came back red.
bool drawsRed(int w, int h) {
    GLES2Renderer renderer;
    renderer.setSurfaceSize(w, h);
    renderer.beginFrame(Rect(0, 0, float(w), float(h)), Size(float(w), float(h)), Color4F(0, 0, 0, 1));
    Quad q = rectQuad(0, 0, float(w), float(h), Color4B(255, 0, 0, 255));
    renderer.drawQuads(nullptr, BlendMode::Premultiplied, &q, 1);
    renderer.endFrame();
    Image img;
    if (!renderer.readPixels(img.width, img.height, img.rgba)) return false;
    return img.width == w && img.height == h && near(img.at(w / 2, h / 2), {255, 0, 0, 255});
}

TEST(Offscreen, NeedsNoWindowSystem) {
    ASSERT_NE(gl(), nullptr);
    EXPECT_EQ(gl()->getKind(), "surfaceless");
    EXPECT_FALSE(gl()->getRendererName().empty());
    EXPECT_EQ(gl()->getWidth(), kWidth);
    EXPECT_EQ(gl()->getHeight(), kHeight);
}

TEST(Offscreen, ResizedTargetIsDrawnAndReadAtItsNewSize) {
    ASSERT_NE(gl(), nullptr);
    gl()->makeCurrent();
    ASSERT_TRUE(gl()->resize(50, 30));
    EXPECT_TRUE(drawsRed(50, 30));
    ASSERT_TRUE(gl()->resize(kWidth, kHeight));
    EXPECT_TRUE(drawsRed(kWidth, kHeight));
    EXPECT_FALSE(gl()->resize(0, 30));
}

TEST(Offscreen, UnusableSizesGiveNoContext) {
    EXPECT_EQ(OffscreenGL::create(0, 10), nullptr);
    EXPECT_EQ(OffscreenGL::create(10, -1), nullptr);
    EXPECT_EQ(OffscreenGL::create(100000, 10), nullptr);
    gl()->makeCurrent();
}

// The pbuffer path runs in a child process of its own, so that the EGL platform chosen for it
// does not leak into the rest of the suite.
TEST(Offscreen, PbufferFallbackDraws) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Without an X display Mesa's default display is the surfaceless one, which has pbuffers.
            if (!getenv("DISPLAY")) setenv("EGL_PLATFORM", "surfaceless", 1);
            std::unique_ptr<OffscreenGL> pb = OffscreenGL::create(40, 20, OffscreenGL::Mode::PbufferOnly);
            bool ok = pb && pb->getKind() == "pbuffer" && drawsRed(40, 20) && pb->resize(24, 12) &&
                      drawsRed(24, 12);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rendertest
