// Pictures: PNG decoding and premultiplication, sprite quads (rectangles, flips, rotated and
// trimmed frames, colour), missing pictures, batch nodes and nine-slice sprites.

#include <engine/FileUtils.h>
#include <engine/Renderer.h>
#include <engine/Scale9Sprite.h>
#include <engine/Sprite.h>
#include <engine/SpriteFrame.h>
#include <engine/Texture2D.h>
#include <engine/TextureCache.h>
#include <gtest/gtest.h>

#include <fstream>

#include "sprites_support.h"

using namespace engine;
using sprites_test::AssetTest;
using sprites_test::LogRecorder;

namespace {

// Adds nothing to the base fixture; it gives these tests their own suite name.
class SpriteTest : public AssetTest {};

// Compares with the few-ulp tolerance of EXPECT_FLOAT_EQ, enough for fractions such as 24/32 that
// the engine may reach by another route.
void expectUV(const V2F_C4B_T2F& v, float u, float vv) {
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, vv);
}

// Uses an absolute tolerance, since positions have passed through transforms and may be compared
// with 0, where a relative one would be of little use.
void expectPos(const V2F_C4B_T2F& v, float x, float y) {
    EXPECT_NEAR(v.position.x, x, 1e-4);
    EXPECT_NEAR(v.position.y, y, 1e-4);
}

// Draws the node alone in one 800 x 480 frame at full opacity and returns how many quads were
// drawn. The draw call count is written only when the caller passes a pointer for it.
unsigned drawnQuads(Node* node, NullRenderer& renderer, unsigned* calls = nullptr) {
    renderer.beginFrame(Rect(0, 0, 800, 480), Size(800, 480), Color4F());
    // Well inside the screen: quads wholly off it are not drawn at all.
    node->visit(renderer, AffineTransform{1.f, 0.f, 0.f, 1.f, 200.f, 120.f}, 255);
    // The frame has to be ended before its statistics are read.
    renderer.endFrame();
    if (calls) *calls = renderer.getFrameStats().drawCalls;
    return renderer.getFrameStats().quads;
}

}  // namespace

TEST_F(SpriteTest, PngRoundTripAndPremultipliedTexture) {
    // Two RGBA pixels with straight alpha, one half transparent and one opaque.
    const uint8_t pixels[8] = {200, 100, 50, 128, 10, 20, 30, 255};
    std::string png;
    ASSERT_TRUE(encodePNG(2, 1, pixels, png));
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(decodePNG(png, w, h, back));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // Encoding and decoding must give back the exact bytes; premultiplication belongs to the
    // texture, not to the PNG functions.
    EXPECT_EQ(back, std::vector<uint8_t>(pixels, pixels + 8));

    Texture2D* t = Texture2D::createWithPNGData(png, "two.png");
    ASSERT_NE(t, nullptr);
    const std::vector<uint8_t>& p = t->getPixels();
    // The first pixel is scaled by its alpha: 200 * 128 / 255 gives 100, 100 gives 50 and 50 gives
    // 25. Alpha itself stays 128, and the opaque pixel is unchanged.
    EXPECT_EQ((std::vector<uint8_t>(p.begin(), p.end())),
              (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
}

TEST_F(SpriteTest, DamagedPngIsRefusedWithItsName) {
    LogRecorder log;
    std::string png;
    const uint8_t px[4] = {1, 2, 3, 4};
    ASSERT_TRUE(encodePNG(1, 1, px, png));
    // One input is no PNG at all; the other starts as a valid one but is cut off halfway, so
    // checking the header alone would not catch it.
    for (const std::string& bad : {std::string("not a picture"), png.substr(0, png.size() / 2)}) {
        // Without this the second input would find two errors where exactly one is expected.
        log.clear();
        EXPECT_EQ(Texture2D::createWithPNGData(bad, "broken.png"), nullptr);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("broken.png"), std::string::npos);
    }
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteAndOneLine) {
    LogRecorder log;
    // A missing picture still gives a usable sprite object rather than null, so callers can go on
    // placing it; it just has no size and draws no quad.
    RefPtr<Sprite> sprite(Sprite::create("nowhere/missing.png"));
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->hasPicture());
    EXPECT_EQ(sprite->getContentSize(), Size());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("nowhere/missing.png"), std::string::npos);

    RefPtr<Sprite> noFrame(Sprite::createWithSpriteFrameName("ghost.png"));
    ASSERT_TRUE(noFrame);
    // Looks for a mention instead of counting lines, as the recorder still holds the error from
    // the first sprite.
    EXPECT_TRUE(sprites_test::mentions(log.errors(), "ghost.png"));

    NullRenderer renderer;
    EXPECT_EQ(drawnQuads(sprite.get(), renderer), 0u);
}

TEST_F(SpriteTest, QuadFromFileWithRectangle) {
    sprites_test::writePng(path("pics/box.png"), 64, 32);
    RefPtr<Sprite> sprite(Sprite::create("pics/box.png", Rect(16, 8, 32, 16)));
    ASSERT_TRUE(sprite->hasPicture());
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    // The 32 x 16 picture reaches 16 and 8 points to each side of its centre, so it runs from (84,
    // 42) to (116, 58).
    sprite->setPosition(100, 50);  // anchor at the centre
    Quad q = sprite->makeQuad(sprite->nodeToWorldTransform(), 255);
    expectPos(q.bl, 84, 42);
    expectPos(q.tr, 116, 58);
    // v runs down from the texture's top row.
    expectUV(q.bl, 16.f / 64, 24.f / 32);
    // Texture coordinates are the rectangle's edges over the 64 x 32 picture: right is 16 + 32 =
    // 48, bottom is 8 + 16 = 24.
    expectUV(q.br, 48.f / 64, 24.f / 32);
    expectUV(q.tl, 16.f / 64, 8.f / 32);
    expectUV(q.tr, 48.f / 64, 8.f / 32);

    NullRenderer renderer;
    unsigned calls = 0;
    EXPECT_EQ(drawnQuads(sprite.get(), renderer, &calls), 1u);
    EXPECT_EQ(calls, 1u);
}

TEST_F(SpriteTest, FlipsAndRotatedFramesMapCorners) {
    RefPtr<Texture2D> tex(Texture2D::createWithRGBA(100, 100, sprites_test::gradient(100, 100).data()));
    // Upright picture 20 wide, 10 high, stored turned clockwise at (30, 40): it covers 10 x 20 pixels.
    struct Case {
        const char* name;
        bool rotated, flipX, flipY;
        // Each row lists where the four corners of the drawn quad read the texture. Turned
        // clockwise, the upright bottom-left corner lies at the stored top-left (30, 40) and the
        // upright bottom-right at the stored bottom-left (30, 60). A flip acts on the upright
        // picture, so for a rotated frame flip x exchanges stored rows, 40 with 60, not columns.
        float bl[2], br[2], tl[2], tr[2];  // texture pixels
    } cases[] = {
        {"plain", false, false, false, {30, 50}, {50, 50}, {30, 40}, {50, 40}},
        {"flip x", false, true, false, {50, 50}, {30, 50}, {50, 40}, {30, 40}},
        {"flip y", false, false, true, {30, 40}, {50, 40}, {30, 50}, {50, 50}},
        {"rotated", true, false, false, {30, 40}, {30, 60}, {40, 40}, {40, 60}},
        {"rotated flip x", true, true, false, {30, 60}, {30, 40}, {40, 60}, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle is passed with its upright size, 20 x 10, in every case; only the flag
        // says that the stored pixels are turned.
        RefPtr<SpriteFrame> frame(SpriteFrame::create(tex.get(), Rect(30, 40, 20, 10), c.rotated));
        RefPtr<Sprite> sprite(Sprite::createWithSpriteFrame(frame.get()));
        EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        // The identity transform leaves the quad in content space, where the picture starts at (0,
        // 0) whatever the anchor.
        Quad q = sprite->makeQuad(AffineTransform::identity(), 255);
        expectUV(q.bl, c.bl[0] / 100, c.bl[1] / 100);
        expectUV(q.br, c.br[0] / 100, c.br[1] / 100);
        expectUV(q.tl, c.tl[0] / 100, c.tl[1] / 100);
        expectUV(q.tr, c.tr[0] / 100, c.tr[1] / 100);
        // The picture keeps its upright shape in content space.
        expectPos(q.bl, 0, 0);
        expectPos(q.tr, 20, 10);
    }
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetAndMirrorsWithFlip) {
    RefPtr<Texture2D> tex(Texture2D::createWithRGBA(64, 64, sprites_test::gradient(64, 64).data()));
    // A 10 x 6 picture trimmed out of 30 x 20, moved 4 right and 2 up from the centre.
    RefPtr<SpriteFrame> frame(
        SpriteFrame::create(tex.get(), Rect(0, 0, 10, 6), false, Vec2(4, 2), Size(30, 20)));
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrame(frame.get()));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    // The centred position is (30 - 10) / 2 = 10 across and (20 - 6) / 2 = 7 up; adding the offset
    // (4, 2) gives (14, 9).
    EXPECT_EQ(sprite->getPictureRect(), Rect(14, 9, 10, 6));
    sprite->setFlipX(true);
    // Flipping x mirrors the offset too: 10 - 4 = 6. The vertical position is untouched.
    EXPECT_EQ(sprite->getPictureRect(), Rect(6, 9, 10, 6));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame.get()));
}

TEST_F(SpriteTest, ColourIsPremultipliedByDrawnOpacity) {
    RefPtr<Texture2D> tex(Texture2D::createWithRGBA(4, 4, sprites_test::gradient(4, 4).data()));
    RefPtr<Sprite> sprite(Sprite::createWithTexture(tex.get()));
    sprite->setColor(Color3B(255, 128, 0));
    Quad q = sprite->makeQuad(AffineTransform::identity(), 128);
    // Each channel is scaled by the opacity: 255 becomes 128, and 128 * 128 / 255 is about 64.
    EXPECT_EQ(q.tr.color, Color4B(128, 64, 0, 128));
    // In additive mode the colour channels keep their full values and the opacity travels in alpha
    // alone.
    sprite->setBlendMode(BlendMode::Additive);
    EXPECT_EQ(sprite->makeQuad(AffineTransform::identity(), 128).bl.color, Color4B(255, 128, 0, 128));
}

TEST_F(SpriteTest, BatchNodeDrawsItsSpritesInOneCall) {
    sprites_test::writePng(path("sheet.png"), 32, 32);
    RefPtr<SpriteBatchNode> batch(SpriteBatchNode::create("sheet.png"));
    Texture2D* tex = batch->getTexture();
    ASSERT_NE(tex, nullptr);
    // All three are cut from the batch's own texture, which lets them share a draw call.
    Sprite* a = Sprite::createWithTexture(tex, Rect(0, 0, 8, 8));
    Sprite* b = Sprite::createWithTexture(tex, Rect(8, 0, 8, 8));
    Sprite* hidden = Sprite::createWithTexture(tex, Rect(16, 0, 8, 8));
    hidden->setVisible(false);
    // A child of a batched sprite has to be drawn as well, so the batch must go down the tree and
    // not stop at its direct children.
    b->addChild(Sprite::createWithTexture(tex, Rect(0, 8, 8, 8)), -1);  // drawn before b
    batch->addChild(a, 2);
    batch->addChild(b, 1);
    batch->addChild(hidden);

    NullRenderer renderer;
    unsigned calls = 0;
    // Three quads are a, b and the child of b; the hidden sprite adds none.
    EXPECT_EQ(drawnQuads(batch.get(), renderer, &calls), 3u);
    EXPECT_EQ(calls, 1u);

    // A sprite of another picture is drawn too, from another texture unit of the same call.
    RefPtr<Texture2D> other(Texture2D::createWithRGBA(4, 4, sprites_test::gradient(4, 4).data()));
    batch->addChild(Sprite::createWithTexture(other.get()), 3);
    EXPECT_EQ(drawnQuads(batch.get(), renderer, &calls), 4u);
    EXPECT_EQ(calls, 1u);
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    sprites_test::writePng(path("frame.png"), 80, 242);
    // The outer 30-point columns keep their width, the 20-point middle column stretches.
    RefPtr<Scale9Sprite> s9(Scale9Sprite::create("frame.png", Rect(0, 0, 80, 242), Rect(30, 0, 20, 242)));
    EXPECT_EQ(s9->getContentSize(), Size(80, 242));
    s9->setPreferredSize(Size(444, 242));
    // Nine is the most a nine-slice can need. Empty slices are skipped, so only the first n
    // entries are filled.
    Quad quads[9];
    size_t n = s9->makeQuads(AffineTransform::identity(), 255, quads);
    // Stops the test on a wrong count, because the loop below reads exactly three entries.
    ASSERT_EQ(n, 3u);  // one row: the top and bottom caps are empty
    // The side columns take 30 + 30 points of the 444, leaving 384 for the middle, which therefore
    // runs from 30 to 414. The texture coordinates still split the 80-pixel picture at 30 and 50.
    struct Col {
        float x0, x1, u0, u1;
    } cols[] = {{0, 30, 0, 30.f / 80}, {30, 414, 30.f / 80, 50.f / 80}, {414, 444, 50.f / 80, 1}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectPos(quads[i].bl, cols[i].x0, 0);
        expectPos(quads[i].tr, cols[i].x1, 242);
        // The single row spans the full picture height, so v is 1 at the bottom edge and 0 at the
        // top.
        expectUV(quads[i].bl, cols[i].u0, 1);
        expectUV(quads[i].tr, cols[i].u1, 0);
    }

    // Nine slices with caps on every side; narrower than the caps, the corners shrink in proportion.
    RefPtr<Scale9Sprite> box(Scale9Sprite::create("frame.png", Rect(0, 0, 60, 60), Rect(20, 20, 20, 20)));
    // The top and bottom caps want 20 + 20 = 40 points but only 20 are there, so each shrinks to
    // 10. The width has room, and the side caps stay 20 wide.
    box->setPreferredSize(Size(100, 20));
    n = box->makeQuads(AffineTransform::identity(), 255, quads);
    ASSERT_EQ(n, 6u);  // the middle row has no height left
    // Quads come row by row from the top, left to right: entry 0 is the top-left corner, and entry
    // 5 the bottom-right, from (80, 0) to (100, 10).
    expectPos(quads[0].bl, 0, 10);
    expectPos(quads[0].tr, 20, 20);
    expectPos(quads[5].bl, 80, 0);
    expectPos(quads[5].tr, 100, 10);

    NullRenderer renderer;
    unsigned calls = 0;
    EXPECT_EQ(drawnQuads(s9.get(), renderer, &calls), 3u);
    EXPECT_EQ(calls, 1u);
}

TEST_F(SpriteTest, NineSliceOfMissingPictureDrawsNothing) {
    LogRecorder log;
    RefPtr<Scale9Sprite> s9(Scale9Sprite::create("absent.png", Rect(0, 0, 44, 27), Rect(15, 0, 14, 27)));
    ASSERT_TRUE(s9);
    // Setting a size on a sprite without a picture must be accepted and still draw nothing.
    s9->setPreferredSize(Size(161, 27));
    NullRenderer renderer;
    EXPECT_EQ(drawnQuads(s9.get(), renderer), 0u);
    EXPECT_TRUE(sprites_test::mentions(log.errors(), "absent.png"));
}

TEST_F(SpriteTest, PicturesLoadedTogetherMatchOneByOneAndFailuresAreNamed) {
    // Every picture has a different width, 16 to 21, so textures stored under the wrong name would
    // be noticed.
    for (int i = 0; i < 6; ++i)
        sprites_test::writePng(path("many/p" + std::to_string(i) + ".png"), 16 + i, 8);
    std::vector<std::string> paths;
    // The six good pictures must stay first in the list, as the checks below use indexes 0 to 5
    // for both path and width.
    for (int i = 0; i < 6; ++i) paths.push_back("many/p" + std::to_string(i) + ".png");
    paths.push_back("many/p2.png");      // asked twice: loaded once
    paths.push_back("many/absent.png");  // missing
    {
        // The inner block closes the stream, so the bytes are on disk before anything loads the
        // file. The folder exists already from the pictures written above.
        std::ofstream broken(path("many/broken.png"), std::ios::binary);
        broken << "not a picture";
    }
    paths.push_back("many/broken.png");  // damaged

    // Loaded cold, or with some of them (good, missing and damaged) decoded ahead by a prefetch.
    const std::vector<std::string> none, some = {"many/p1.png", "many/p4.png", "many/absent.png",
                                                 "many/broken.png"};
    for (const std::vector<std::string>* prefetched : {&none, &some}) {
        SCOPED_TRACE(prefetched->size());
        TextureCache* cache = TextureCache::getInstance();
        // Without this the second pass would find the textures of the first and never use the
        // prefetched ones.
        cache->removeAllTextures();
        LogRecorder log;
        cache->prefetch(*prefetched);
        EXPECT_TRUE(log.errors().empty());  // a prefetch says nothing; the load does
        cache->addImages(paths);
        // Exactly two errors, in the order of the list: the duplicate request adds none, and
        // neither does having prefetched a bad file.
        ASSERT_EQ(log.errors().size(), 2u);
        EXPECT_NE(log.errors()[0].find("many/absent.png"), std::string::npos);
        EXPECT_NE(log.errors()[1].find("many/broken.png"), std::string::npos);
        EXPECT_EQ(cache->textureForKey("many/broken.png"), nullptr);

        for (int i = 0; i < 6; ++i) {
            EXPECT_FALSE(cache->isPrefetching(paths[size_t(i)]));  // taken by the load
            Texture2D* together = cache->textureForKey(paths[size_t(i)]);
            ASSERT_NE(together, nullptr);
            std::string data;
            ASSERT_TRUE(FileUtils::getInstance()->getFileData(paths[size_t(i)], data));
            // Decodes the same file alone, outside the cache, as the reference for the pixels of
            // the joint load.
            RefPtr<Texture2D> alone(Texture2D::createWithPNGData(data, paths[size_t(i)]));
            EXPECT_EQ(together->getPixelsWide(), 16 + i);
            EXPECT_EQ(together->getPixels(), alone->getPixels());
            // A later single request must return the same object, not decode the picture again.
            EXPECT_EQ(cache->addImage(paths[size_t(i)]), together);  // already there
        }
    }
}

TEST_F(SpriteTest, PrefetchedPictureLoadsAloneAndDroppedOneIsDecodedAgain) {
    sprites_test::writePng(path("ahead/a.png"), 12, 6);
    sprites_test::writePng(path("ahead/b.png"), 10, 4);
    TextureCache* cache = TextureCache::getInstance();
    cache->prefetch({"ahead/a.png", "ahead/b.png"});
    EXPECT_TRUE(cache->isPrefetching("ahead/a.png"));
    // The argument lists the prefetches to keep, not those to drop: a stays and b goes.
    cache->dropPrefetches({"ahead/a.png"});  // b's screen never came
    EXPECT_TRUE(cache->isPrefetching("ahead/a.png"));
    EXPECT_FALSE(cache->isPrefetching("ahead/b.png"));
    // Loading takes the waiting prefetch, so the path no longer counts as prefetching afterwards.
    Texture2D* a = cache->addImage("ahead/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 12);
    EXPECT_FALSE(cache->isPrefetching("ahead/a.png"));
    // Dropping a prefetch loses only the work done ahead; the picture can still be loaded in the
    // normal way.
    Texture2D* b = cache->addImage("ahead/b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPixelsHigh(), 4);
}
