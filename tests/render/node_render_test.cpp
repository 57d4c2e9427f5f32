// Scene-graph nodes drawn by the GLES 2 renderer: sprites under every transform, opacity and tint,
// batching by texture, nine-slice corners, both label kinds, and the Director's reload after a
// context loss. One design point is one pixel.

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "render_support.h"

namespace rendertest {
namespace {

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

// 8 x 8: red top-left, green top-right, blue bottom-left, white bottom-right blocks of 4 x 4.
RefPtr<Texture2D> quadrants() {
    return makeTexture(8, 8, [](int x, int y) {
        bool left = x < 4, top = y < 4;
        return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
    });
}

class NodeRenderTest : public RenderTest {
protected:
    // Draws `node` as the only thing in a frame and reads the frame back.
    Image drawNode(Node* node) {
        begin();
        node->visit(*renderer, AffineTransform::identity(), 255);
        renderer->endFrame();
        return read(*renderer);
    }
    // The colours at the centres of the four 4 x 4 blocks of a quadrants sprite drawn 1:1 whose
    // bottom-left corner is at (x, y): top-left, top-right, bottom-left, bottom-right.
    void expectBlocks(const Image& img, int x, int y, Pixel tl, Pixel tr, Pixel bl, Pixel br, int cell = 4) {
        int lo = cell / 2, hi = cell + cell / 2;
        EXPECT_TRUE(near(img.at(x + lo, y + hi), tl)) << "top-left";
        EXPECT_TRUE(near(img.at(x + hi, y + hi), tr)) << "top-right";
        EXPECT_TRUE(near(img.at(x + lo, y + lo), bl)) << "bottom-left";
        EXPECT_TRUE(near(img.at(x + hi, y + lo), br)) << "bottom-right";
    }
};

TEST_F(NodeRenderTest, SpriteSitsOnItsAnchor) {
    RefPtr<Texture2D> tex = quadrants();
    RefPtr<Sprite> s(Sprite::createWithTexture(tex.get()));
    s->setPosition(20, 20);  // default anchor: the centre
    Image centred = drawNode(s.get());
    expectBlocks(centred, 16, 16, kRed, kGreen, kBlue, kWhite);
    EXPECT_TRUE(near(centred.at(15, 20), kBlack));
    EXPECT_TRUE(near(centred.at(24, 20), kBlack));

    s->setAnchorPoint(Vec2(0, 0));
    Image corner = drawNode(s.get());
    expectBlocks(corner, 20, 20, kRed, kGreen, kBlue, kWhite);

    s->setAnchorPoint(Vec2(1, 1));
    Image topRight = drawNode(s.get());
    expectBlocks(topRight, 12, 12, kRed, kGreen, kBlue, kWhite);
}

TEST_F(NodeRenderTest, ScaleRotationAndFlipMovePixelsTheRightWay) {
    RefPtr<Texture2D> tex = quadrants();
    RefPtr<Sprite> s(Sprite::createWithTexture(tex.get()));
    s->setPosition(40, 32);

    s->setScale(2.f);  // 16 x 16 around (40, 32): blocks of 8
    expectBlocks(drawNode(s.get()), 32, 24, kRed, kGreen, kBlue, kWhite, 8);

    s->setScale(1.f);
    s->setRotation(90.f);  // clockwise: top-left goes to top-right
    expectBlocks(drawNode(s.get()), 36, 28, kBlue, kRed, kWhite, kGreen);

    s->setRotation(0.f);
    s->setScaleX(3.f);
    s->setScaleY(0.5f);  // 24 x 4 around (40, 32): only the two rows of 2 show, stretched
    Image squashed = drawNode(s.get());
    EXPECT_TRUE(near(squashed.at(31, 33), kRed));
    EXPECT_TRUE(near(squashed.at(49, 33), kGreen));
    EXPECT_TRUE(near(squashed.at(31, 30), kBlue));
    EXPECT_TRUE(near(squashed.at(49, 30), kWhite));
    EXPECT_TRUE(near(squashed.at(40, 35), kBlack));

    s->setScale(1.f);
    s->setFlipX(true);
    expectBlocks(drawNode(s.get()), 36, 28, kGreen, kRed, kWhite, kBlue);
    s->setFlipX(false);
    s->setFlipY(true);
    expectBlocks(drawNode(s.get()), 36, 28, kBlue, kWhite, kRed, kGreen);
}

TEST_F(NodeRenderTest, ParentTransformAppliesToChildren) {
    RefPtr<Texture2D> tex = quadrants();
    RefPtr<Node> parent(Node::create());
    parent->setPosition(30, 20);
    parent->setRotation(180.f);
    Sprite* child = Sprite::createWithTexture(tex.get());
    child->setPosition(10, 0);  // lands at (20, 20) once the parent turns half round
    parent->addChild(child);
    expectBlocks(drawNode(parent.get()), 16, 16, kWhite, kBlue, kGreen, kRed);
}

struct LookCase {
    const char* name;
    uint8_t opacity;
    Color3B tint;
    bool additive;
    Pixel expected;  // a white sprite over black
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class LookTest : public NodeRenderTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookTest, OpacityAndTintColourTheSprite) {
    const LookCase& c = GetParam();
    RefPtr<Texture2D> tex = solidTexture(8, 8, kWhite);
    RefPtr<Sprite> s(Sprite::createWithTexture(tex.get()));
    s->setPosition(20, 20);
    s->setOpacity(c.opacity);
    s->setColor(c.tint);
    if (c.additive) s->setBlendMode(BlendMode::Additive);
    EXPECT_TRUE(near(drawNode(s.get()).at(20, 20), c.expected, 3)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LookTest,
    ::testing::Values(LookCase{"plain", 255, {255, 255, 255}, false, {255, 255, 255, 255}},
                      LookCase{"half", 128, {255, 255, 255}, false, {128, 128, 128, 255}},
                      LookCase{"tinted", 255, {255, 128, 0}, false, {255, 128, 0, 255}},
                      LookCase{"tinted_half", 128, {0, 255, 255}, false, {0, 128, 128, 255}},
                      LookCase{"invisible", 0, {255, 255, 255}, false, {0, 0, 0, 255}},
                      LookCase{"additive_half", 128, {255, 255, 255}, true, {128, 128, 128, 255}}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST_F(NodeRenderTest, CascadedOpacityFadesChildren) {
    RefPtr<Texture2D> tex = solidTexture(8, 8, kWhite);
    RefPtr<Node> parent(Node::create());
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* child = Sprite::createWithTexture(tex.get());
    child->setPosition(20, 20);
    parent->addChild(child);
    EXPECT_TRUE(near(drawNode(parent.get()).at(20, 20), {128, 128, 128, 255}, 3));
}

TEST_F(NodeRenderTest, SpritesOfOneTextureTakeOneDrawCall) {
    RefPtr<Texture2D> sheet = quadrants();
    RefPtr<Node> root(Node::create());
    for (int i = 0; i < 200; ++i) {
        Sprite* s = Sprite::createWithTexture(sheet.get(), Rect(i % 2 ? 0 : 4, 0, 4, 4));
        s->setPosition(float(4 + (i * 7) % 88), float(4 + (i * 5) % 56));
        root->addChild(s);
    }
    drawNode(root.get());
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer->getFrameStats().quads, 200u);
}

TEST_F(NodeRenderTest, InterleavedSheetsMergeWhereNothingOverlapsAndKeepTheirOrderWhereItDoes) {
    RefPtr<Texture2D> a = quadrants();
    RefPtr<Texture2D> b = solidTexture(4, 4, kGreen);
    struct Case {
        float spacing;
        unsigned drawCalls;
    } cases[] = {{10.f, 1u},  // apart: a a b a b b a draws as one run per sheet, in one call
                 {3.f, 1u}};  // each covers its neighbour: five runs, as handed in, in one call
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        RefPtr<Node> root(Node::create());
        const char* order = "aababba";
        for (int i = 0; order[i]; ++i) {
            Sprite* s = Sprite::createWithTexture(order[i] == 'a' ? a.get() : b.get());
            s->setPosition(float(8 + i * c.spacing), 30);
            root->addChild(s);
        }
        Image img = drawNode(root.get());
        EXPECT_EQ(renderer->getFrameStats().drawCalls, c.drawCalls);
        // Whatever the runs, the later sprite is on top: where the last "a" covers the "b" before
        // it, its blue block shows; left of the "a", the "b" shows.
        const int lastA = int(8 + 6 * c.spacing), lastB = int(8 + 5 * c.spacing);
        EXPECT_TRUE(near(img.at(lastA - 2, 28), kBlue));
        EXPECT_TRUE(near(img.at(lastB - 2, 30), kGreen));
    }
}

TEST_F(NodeRenderTest, BatchNodeDrawsItsChildrenInOneCall) {
    RefPtr<Texture2D> sheet = quadrants();
    RefPtr<SpriteBatchNode> batch(SpriteBatchNode::createWithTexture(sheet.get()));
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::createWithTexture(sheet.get());
        s->setPosition(float(8 + (i % 8) * 10), float(8 + (i / 8) * 9));
        s->setRotation(float(i * 7));
        batch->addChild(s);
    }
    Image img = drawNode(batch.get());
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer->getFrameStats().quads, 50u);
    EXPECT_FALSE(near(img.at(8, 8), kBlack));  // the first child is there
}

TEST_F(NodeRenderTest, NineSliceKeepsItsCornersAndStretchesTheRest) {
    // 12 x 12 with 4-pixel corners: red top-left, green top-right, blue bottom-left, yellow
    // bottom-right; grey edges; white centre.
    RefPtr<Texture2D> tex = makeTexture(12, 12, [](int x, int y) {
        int col = x < 4 ? 0 : (x < 8 ? 1 : 2), row = y < 4 ? 0 : (y < 8 ? 1 : 2);
        if (col == 1 && row == 1) return kWhite;
        if (col == 1 || row == 1) return Pixel{128, 128, 128, 255};
        if (row == 0) return col == 0 ? kRed : kGreen;
        return col == 0 ? kBlue : Pixel{255, 255, 0, 255};
    });
    RefPtr<Scale9Sprite> panel(new Scale9Sprite());
    panel->release();  // the RefPtr holds the only reference
    ASSERT_TRUE(panel->initWithTexture(tex.get(), Rect(0, 0, 12, 12), false, Rect(4, 4, 4, 4)));
    panel->setPreferredSize(Size(60, 40));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(10, 10);  // covers x 10..70, y 10..50
    Image img = drawNode(panel.get());
    // Each corner is still 4 x 4 at the panel's corners.
    EXPECT_TRUE(near(img.at(11, 48), kRed));
    EXPECT_TRUE(near(img.at(68, 48), kGreen));
    EXPECT_TRUE(near(img.at(11, 11), kBlue));
    EXPECT_TRUE(near(img.at(68, 11), {255, 255, 0, 255}));
    // Past a corner the edge begins (sampled clear of the seam, where filtering mixes
    // neighbouring texels); the middle is the stretched centre.
    EXPECT_TRUE(near(img.at(11, 40), {128, 128, 128, 255}));
    EXPECT_TRUE(near(img.at(20, 48), {128, 128, 128, 255}));
    EXPECT_TRUE(near(img.at(40, 30), kWhite));
    EXPECT_TRUE(near(img.at(9, 30), kBlack));
    EXPECT_TRUE(near(img.at(71, 30), kBlack));
}

TEST_F(NodeRenderTest, CharacterMapLabelDrawsEachGlyphAtItsCell) {
    // Glyphs '0', '1', '2' of 6 x 8 in one row: red, green, blue.
    RefPtr<Texture2D> atlas =
        makeTexture(18, 8, [](int x, int) { return x < 6 ? kRed : (x < 12 ? kGreen : kBlue); });
    RefPtr<LabelAtlas> label(new LabelAtlas());
    label->release();
    ASSERT_TRUE(label->initWithString("2101", atlas.get(), 6, 8, '0'));
    label->setPosition(10, 20);
    EXPECT_EQ(label->getContentSize(), Size(24, 8));
    Image img = drawNode(label.get());
    const Pixel expected[] = {kBlue, kGreen, kRed, kGreen};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(img.at(10 + i * 6 + 3, 24), expected[i])) << "glyph " << i;
    EXPECT_TRUE(near(img.at(10 + 24 + 1, 24), kBlack));
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
}

TEST_F(NodeRenderTest, BitmapFontLabelDrawsGlyphsAtTheFontsMetrics) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ta2-font-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    std::string dir = tmpl + "/";
    // Page: 'A' is a red 6 x 10 block at (0,0), 'B' a blue 4 x 6 block at (8,0).
    std::vector<uint8_t> page(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &page[(size_t(y) * 16 + size_t(x)) * 4];
            if (x < 6 && y < 10) p[0] = 255, p[3] = 255;
            if (x >= 8 && x < 12 && y < 6) p[2] = 255, p[3] = 255;
        }
    ASSERT_TRUE(writePNGFile(dir + "page.png", 16, 16, page.data()));
    std::ofstream(dir + "font.fnt")
        << "info face=\"Test\" size=12\n"
           "common lineHeight=14 base=11 scaleW=16 scaleH=16 pages=1\n"
           "page id=0 file=\"page.png\"\n"
           "chars count=2\n"
           "char id=65 x=0 y=0 width=6 height=10 xoffset=0 yoffset=1 xadvance=8 page=0\n"
           "char id=66 x=8 y=0 width=4 height=6 xoffset=1 yoffset=5 xadvance=6 page=0\n";
    RefPtr<LabelBMFont> label(LabelBMFont::create("ABA", dir + "font.fnt"));
    ASSERT_TRUE(label->hasFont());
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 20);
    Image img = drawNode(label.get());

    std::vector<Rect> glyphs = label->getGlyphRects();
    ASSERT_EQ(glyphs.size(), 3u);
    const Pixel colours[] = {kRed, kBlue, kRed};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        Vec2 c = label->convertToWorldSpace(Vec2(glyphs[i].getMidX(), glyphs[i].getMidY()));
        EXPECT_TRUE(near(img.at(int(c.x), int(c.y)), colours[i])) << "glyph " << i;
    }
    // The metrics themselves: advances 8 then 6, B hangs 4 below A's top (yoffset 5 vs 1).
    EXPECT_FLOAT_EQ(glyphs[1].getMinX() - glyphs[0].getMinX(), 8.f + 1.f);
    EXPECT_FLOAT_EQ(glyphs[2].getMinX() - glyphs[0].getMinX(), 14.f);
    EXPECT_FLOAT_EQ(glyphs[0].getMaxY() - glyphs[1].getMaxY(), 4.f);
    // Fonts and their pages stay cached for the process; this one goes with its files.
    label.reset();
    AutoreleasePool::shared().drain();
    BMFont::purgeCache();
    TextureCache::getInstance()->removeUnusedTextures();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The whole path an Android host takes: frames through the Director, the context goes away, a
// new one comes, the Director reloads, and the same picture appears.
TEST(DirectorReload, SameFrameAfterAContextLoss) {
    ASSERT_NE(gl(), nullptr);
    gl()->makeCurrent();
    Director* director = Director::getInstance();
    director->reset();
    auto owned = std::make_unique<GLES2Renderer>();
    GLES2Renderer* renderer = owned.get();
    renderer->setSurfaceSize(kWidth, kHeight);
    director->setRenderer(std::move(owned));
    director->setFrameSize(kWidth, kHeight);
    director->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::NoBorder);

    TextureCache::getInstance()->addTexture("test/quadrants", quadrants().get());
    Scene* scene = Scene::create();
    LayerColor* bg = LayerColor::create(Color4B(20, 40, 60, 255));
    scene->addChild(bg);
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(TextureCache::getInstance()->textureForKey("test/quadrants"));
        s->setPosition(float(10 + i * 16), float(12 + i * 8));
        s->setRotation(float(i * 30));
        s->setScale(1.5f);
        scene->addChild(s);
    }
    director->runWithScene(scene);
    director->mainLoop(0.f);
    Image before;
    ASSERT_TRUE(renderer->readPixels(before.width, before.height, before.rgba));

    recreateContext();
    ASSERT_NE(gl(), nullptr);
    director->reloadGLResources();
    director->mainLoop(0.f);
    Image after;
    ASSERT_TRUE(renderer->readPixels(after.width, after.height, after.rgba));
    EXPECT_TRUE(before.rgba == after.rgba);
    EXPECT_GE(renderer->getUploadCount(), 2u);

    director->reset();
    director->setRenderer(std::make_unique<NullRenderer>());
    TextureCache::getInstance()->removeTextureForKey("test/quadrants");
    AutoreleasePool::shared().drain();
}

}  // namespace
}  // namespace rendertest
