// The GLES 2 renderer drawn into a real offscreen context: where quads land, how colours blend,
// how quads are batched into draw calls, and what survives a context loss.

#include <GLES2/gl2.h>

#include <cctype>

#include "engine/TextureCache.h"
#include "render_support.h"

namespace rendertest {
namespace {

// An 8 x 8 picture of four 4 x 4 blocks: red top-left, green top-right, blue bottom-left, white
// bottom-right (rows counted from the top, as pictures are stored).
RefPtr<Texture2D> quadrants() {
    return makeTexture(8, 8, [](int x, int y) {
        bool left = x < 4, top = y < 4;
        if (top && left) return Pixel{255, 0, 0, 255};
        if (top) return Pixel{0, 255, 0, 255};
        if (left) return Pixel{0, 0, 255, 255};
        return Pixel{255, 255, 255, 255};
    });
}

TEST_F(RenderTest, TexturedQuadLandsOnItsPixelsUpright) {
    RefPtr<Texture2D> tex = quadrants();
    begin();
    Quad q = rectQuad(16, 8, 24, 16);  // one texel per pixel
    renderer->drawQuads(tex.get(), BlendMode::Premultiplied, &q, 1);
    renderer->endFrame();
    Image img = read(*renderer);
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    EXPECT_TRUE(near(img.at(17, 14), {255, 0, 0, 255}));     // top-left block
    EXPECT_TRUE(near(img.at(22, 14), {0, 255, 0, 255}));     // top-right
    EXPECT_TRUE(near(img.at(17, 9), {0, 0, 255, 255}));      // bottom-left
    EXPECT_TRUE(near(img.at(22, 9), {255, 255, 255, 255}));  // bottom-right
    EXPECT_TRUE(near(img.at(15, 12), {0, 0, 0, 255}));       // just outside, left
    EXPECT_TRUE(near(img.at(24, 12), {0, 0, 0, 255}));       // just outside, right
    EXPECT_TRUE(near(img.at(20, 16), {0, 0, 0, 255}));       // just above
    EXPECT_TRUE(near(img.at(20, 7), {0, 0, 0, 255}));        // just below
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct BlendCase {
    const char* name;
    Pixel texel;     // straight alpha, as the picture is made
    Color4B vertex;  // as nodes hand it in
    BlendMode blend;
    Color4F clear;
    Pixel expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, MixesSourceOverTheClearColour) {
    const BlendCase& c = GetParam();
    RefPtr<Texture2D> tex = solidTexture(4, 4, c.texel);
    begin(c.clear);
    Quad q = rectQuad(10, 10, 30, 30, c.vertex);
    renderer->drawQuads(tex.get(), c.blend, &q, 1);
    renderer->endFrame();
    Image img = read(*renderer);
    EXPECT_TRUE(near(img.at(20, 20), c.expected, 3)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Colours, BlendTest,
    ::testing::Values(
        BlendCase{"opaque",
                  {10, 200, 30, 255},
                  {255, 255, 255, 255},
                  BlendMode::Premultiplied,
                  {0, 0, 0, 1},
                  {10, 200, 30, 255}},
        BlendCase{"tint multiplies",
                  {255, 255, 255, 255},
                  {255, 128, 0, 255},
                  BlendMode::Premultiplied,
                  {0, 0, 0, 1},
                  {255, 128, 0, 255}},
        // Half opacity: the vertex colour comes premultiplied, the blue clear shows through half.
        BlendCase{"half opacity",
                  {255, 255, 255, 255},
                  {128, 0, 0, 128},
                  BlendMode::Premultiplied,
                  {0, 0, 1, 1},
                  {128, 0, 127, 255}},
        // A half-transparent texel is premultiplied when the texture is made.
        BlendCase{"translucent picture",
                  {255, 0, 0, 128},
                  {255, 255, 255, 255},
                  BlendMode::Premultiplied,
                  {1, 1, 1, 1},
                  {255, 127, 127, 255}},
        BlendCase{"additive adds",
                  {255, 255, 255, 255},
                  {255, 0, 0, 128},
                  BlendMode::Additive,
                  {0.2f, 0.2f, 0.2f, 1},
                  {179, 51, 51, 255}},
        BlendCase{"fully transparent",
                  {255, 255, 255, 255},
                  {0, 0, 0, 0},
                  BlendMode::Premultiplied,
                  {0, 1, 0, 1},
                  {0, 255, 0, 255}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(RenderTest, UntexturedQuadIsItsVertexColour) {
    begin();
    Quad q = rectQuad(0, 0, 48, 32, Color4B(0, 0, 200, 255));
    renderer->drawQuads(nullptr, BlendMode::Premultiplied, &q, 1);
    renderer->endFrame();
    Image img = read(*renderer);
    EXPECT_TRUE(near(img.at(1, 1), {0, 0, 200, 255}));
    EXPECT_TRUE(near(img.at(47, 31), {0, 0, 200, 255}));
    EXPECT_TRUE(near(img.at(49, 33), {0, 0, 0, 255}));
}

TEST_F(RenderTest, DesignAreaIsScaledOntoTheViewport) {
    // An 800 x 480 design drawn onto the 96 x 64 surface's lower-left 80 x 48 pixels.
    renderer->beginFrame(Rect(0, 0, 80, 48), Size(800, 480), Color4F(0, 0, 0, 1));
    Quad q = rectQuad(400, 240, 800, 480, Color4B(255, 0, 0, 255));  // the top-right quarter
    renderer->drawQuads(nullptr, BlendMode::Premultiplied, &q, 1);
    renderer->endFrame();
    Image img = read(*renderer);
    EXPECT_TRUE(near(img.at(41, 25), {255, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(79, 47), {255, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(38, 25), {0, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(41, 22), {0, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(85, 55), {0, 0, 0, 255}));  // outside the viewport: cleared, not drawn
}

struct BatchCase {
    const char* name;
    // One letter per drawQuads call: a..j ten textures, n untextured; upper case = additive.
    const char* sequence;
    unsigned drawCalls;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchTest : public RenderTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchTest, OneDrawCallPerRunOfBlendModeAndUpToEightTextures) {
    const BatchCase& c = GetParam();
    std::vector<RefPtr<Texture2D>> textures;
    for (int i = 0; i < 10; ++i) textures.push_back(solidTexture(2, 2, {20 * i, 0, 0, 255}));
    begin();
    unsigned quads = 0;
    for (const char* s = c.sequence; *s; ++s, ++quads) {
        char k = char(std::tolower(*s));
        Texture2D* t = k == 'n' ? nullptr : textures[size_t(k - 'a')].get();
        BlendMode blend = std::isupper(*s) ? BlendMode::Additive : BlendMode::Premultiplied;
        Quad q = rectQuad(float(quads % 40), 0, float(quads % 40) + 4, 4);
        renderer->drawQuads(t, blend, &q, 1);
    }
    renderer->endFrame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, c.drawCalls) << c.sequence;
    EXPECT_EQ(renderer->getFrameStats().quads, quads);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchTest,
    ::testing::Values(BatchCase{"one_texture", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1},
                      BatchCase{"interleaved", "abababab", 1}, BatchCase{"two_runs", "aaaabbbb", 1},
                      BatchCase{"blend_switch", "aaAAaa", 3}, BatchCase{"untextured_run", "nnnnan", 1},
                      BatchCase{"eight_textures", "abcdefghhgfedcba", 1},
                      BatchCase{"nine_textures", "abcdefghi", 2},
                      BatchCase{"ninth_comes_back", "abcdefghiab", 2}, BatchCase{"empty_frame", "", 0}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

// Overlapping quads of many textures in one call: each shows its own texture, later ones on top.
TEST_F(RenderTest, QuadsOfManyTexturesInOneCallSampleTheirOwn) {
    std::vector<RefPtr<Texture2D>> textures;
    std::vector<Pixel> colours;
    for (int i = 0; i < 10; ++i) {
        colours.push_back(Pixel{25 * i, 255 - 25 * i, i % 2 ? 200 : 40, 255});
        textures.push_back(solidTexture(2, 2, colours.back()));
    }
    begin();
    for (int i = 0; i < 10; ++i) {
        // Each square overlaps the one before it by half.
        Quad q = rectQuad(float(i * 8), 10, float(i * 8 + 16), 26);
        renderer->drawQuads(textures[size_t(i)].get(), BlendMode::Premultiplied, &q, 1);
    }
    renderer->endFrame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
    Image img = read(*renderer);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(near(img.at(i * 8 + 4, 18), colours[size_t(i)])) << "texture " << i;
    }
}

TEST_F(RenderTest, ManyQuadsInOneCallGoOutInChunksAndAllDraw) {
    RefPtr<Texture2D> tex = solidTexture(2, 2, {255, 255, 255, 255});
    const size_t n = GLES2Renderer::kMaxQuadsPerDraw + 100;
    std::vector<Quad> quads(n, rectQuad(0, 0, 1, 1, Color4B(0, 0, 0, 255)));
    quads.back() = rectQuad(50, 50, 60, 60, Color4B(0, 255, 0, 255));  // only the last one shows
    begin();
    renderer->drawQuads(tex.get(), BlendMode::Premultiplied, quads.data(), quads.size());
    renderer->endFrame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
    EXPECT_EQ(renderer->getFrameStats().quads, unsigned(n));
    EXPECT_TRUE(near(read(*renderer).at(55, 55), {0, 255, 0, 255}));
}

TEST_F(RenderTest, DebugShapesFillAndStroke) {
    begin();
    Vec2 triangle[] = {{10, 10}, {40, 10}, {10, 40}};
    renderer->drawSolidPolygon(triangle, 3, Color4F(1, 0, 0, 1));
    Vec2 line[] = {{50.5f, 30.5f}, {90.5f, 30.5f}};
    renderer->drawLines(line, 2, false, Color4F(0, 1, 0, 1));
    Vec2 tooFew[] = {{0, 0}, {5, 5}};
    renderer->drawSolidPolygon(tooFew, 2, Color4F(1, 1, 1, 1));  // not a polygon: nothing drawn
    renderer->endFrame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
    Image img = read(*renderer);
    EXPECT_TRUE(near(img.at(15, 15), {255, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(35, 35), {0, 0, 0, 255}));  // beyond the hypotenuse
    EXPECT_TRUE(near(img.at(70, 30), {0, 255, 0, 255}));
    EXPECT_TRUE(near(img.at(70, 33), {0, 0, 0, 255}));
}

// Draws a small scene with two textures and reads it back.
Image drawScene(GLES2Renderer& renderer, Texture2D* a, Texture2D* b) {
    renderer.beginFrame(Rect(0, 0, kWidth, kHeight), Size(kWidth, kHeight), Color4F(0.1f, 0.1f, 0.1f, 1));
    Quad qa = rectQuad(4, 4, 36, 36);
    Quad qb = rectQuad(30, 20, 90, 60, Color4B(128, 128, 128, 128));
    renderer.drawQuads(a, BlendMode::Premultiplied, &qa, 1);
    renderer.drawQuads(b, BlendMode::Premultiplied, &qb, 1);
    renderer.endFrame();
    Image img;
    renderer.readPixels(img.width, img.height, img.rgba);
    return img;
}

TEST_F(RenderTest, AfterAContextLossReloadDrawsTheSamePixels) {
    RefPtr<Texture2D> a = quadrants();
    RefPtr<Texture2D> b = makeTexture(16, 16, [](int x, int y) { return Pixel{x * 16, y * 16, 128, 255}; });
    Image before = drawScene(*renderer, a.get(), b.get());
    EXPECT_EQ(renderer->getUploadCount(), 2u);

    // The context goes away with every GL object in it; the textures keep their old handles.
    recreateContext();
    ASSERT_NE(gl(), nullptr);
    renderer->reloadResources();
    EXPECT_FALSE(renderer->isReady());

    Image after = drawScene(*renderer, a.get(), b.get());
    EXPECT_TRUE(renderer->isReady());
    EXPECT_EQ(renderer->getUploadCount(), 4u);  // both pictures went up again
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    EXPECT_TRUE(before.rgba == after.rgba);
    EXPECT_TRUE(near(after.at(8, 8), {0, 0, 255, 255}));
}

TEST_F(RenderTest, TextureIsUploadedOnceWhileItStaysInUse) {
    RefPtr<Texture2D> a = quadrants();
    for (int frame = 0; frame < 5; ++frame) drawScene(*renderer, a.get(), a.get());
    EXPECT_EQ(renderer->getUploadCount(), 1u);
    EXPECT_EQ(renderer->getResidentTextureCount(), 1u);
}

// A screen loaded while another shows (a fade) finds its pictures on the GPU when it first draws.
TEST_F(RenderTest, LoadedTexturesGoUpAheadInFramesThatUploadNothing) {
    RefPtr<Texture2D> shown = quadrants();
    RefPtr<Texture2D> coming = quadrants();
    TextureCache* cache = TextureCache::getInstance();
    cache->addTexture("coming-screen.png", coming.get());
    drawScene(*renderer, shown.get(), nullptr);  // this frame uploads what it draws: nothing ahead
    EXPECT_EQ(renderer->getUploadCount(), 1u);
    drawScene(*renderer, shown.get(), nullptr);  // nothing of its own: the loaded one goes up
    EXPECT_EQ(renderer->getUploadCount(), 2u);
    const Image first = drawScene(*renderer, coming.get(), nullptr);
    EXPECT_EQ(renderer->getUploadCount(), 2u);  // already there
    EXPECT_TRUE(near(first.at(8, 8), {0, 0, 255, 255}));
    cache->removeTextureForKey("coming-screen.png");
}

TEST_F(RenderTest, DestroyedTextureGivesBackItsMemoryAtOnce) {
    {
        RefPtr<Texture2D> a = quadrants();
        drawScene(*renderer, a.get(), nullptr);
        EXPECT_EQ(renderer->getResidentTextureCount(), 1u);
    }
    AutoreleasePool::shared().drain();  // the pool held the creator's reference
    EXPECT_EQ(renderer->getResidentTextureCount(), 0u);
    RefPtr<Texture2D> b = quadrants();
    drawScene(*renderer, b.get(), nullptr);
    EXPECT_EQ(renderer->getResidentTextureCount(), 1u);
}

TEST_F(RenderTest, IdleTextureGivesBackItsMemoryAndComesBackWhenDrawn) {
    renderer->setTextureIdleFrames(60);
    RefPtr<Texture2D> a = quadrants();
    Image first = drawScene(*renderer, a.get(), nullptr);
    for (int frame = 0; frame < 130; ++frame) {
        begin();
        renderer->endFrame();
    }
    EXPECT_EQ(renderer->getResidentTextureCount(), 0u);
    Image again = drawScene(*renderer, a.get(), nullptr);
    EXPECT_EQ(renderer->getUploadCount(), 2u);
    EXPECT_TRUE(first.rgba == again.rgba);
}

TEST_F(RenderTest, TwoRenderersSharingATextureEachUploadTheirOwn) {
    RefPtr<Texture2D> a = quadrants();
    GLES2Renderer other;
    other.setSurfaceSize(kWidth, kHeight);
    Image one = drawScene(*renderer, a.get(), nullptr);
    Image two = drawScene(other, a.get(), nullptr);
    Image oneAgain = drawScene(*renderer, a.get(), nullptr);
    EXPECT_TRUE(one.rgba == two.rgba);
    EXPECT_TRUE(one.rgba == oneAgain.rgba);
}

}  // namespace
}  // namespace rendertest
