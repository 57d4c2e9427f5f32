// Sprite sheets: a property list with a "frames" dictionary and its picture, read into the
// sprite-frame cache; removal by sheet and of unused frames and textures; damaged sheets.

#include <engine/Ref.h>
#include <engine/Sprite.h>
#include <engine/SpriteFrame.h>
#include <engine/SpriteFrameCache.h>
#include <engine/Texture2D.h>
#include <engine/TextureCache.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "sprites_support.h"

using namespace engine;
using sprites_test::AssetTest;
using sprites_test::LogRecorder;

namespace {

// The metadata text goes in after the frames dictionary closes, so it must be a complete key and
// value of its own. Left empty, the sheet names no picture, and the tests then expect the one that
// shares the sheet's base name: other.plist goes with other.png.
std::string plist(const std::string& framesBody, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict>\n" +
           framesBody + "</dict>\n" + metadata + "</dict></plist>\n";
}

// Builds one entry for the frames dictionary. The rectangle text is pasted in unchecked, which
// lets the damaged-sheet cases pass strings such as {{0,0},{8}}. Its width and height are those of
// the upright picture, even when rotated is true.
std::string frame(const std::string& name, const std::string& rect, bool rotated = false,
                  const std::string& offset = "{0,0}", const std::string& source = "") {
    std::string s = "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
                    "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
                    (rotated ? "<true/>" : "<false/>");
    // Without a source size the key is left out altogether, rather than written with an empty
    // value.
    if (!source.empty()) s += "<key>sourceSize</key><string>" + source + "</string>";
    return s + "</dict>\n";
}

// The picture name is relative to the sheet's own folder: ui_tex.png inside UI/ui.plist is found
// and cached as UI/ui_tex.png.
std::string metadata(const std::string& textureFile) {
    return "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</"
           "key><string>" +
           textureFile + "</string></dict>\n";
}

class SheetTest : public AssetTest {
protected:
    // Both caches are process-wide singletons. The tests can expect exact name and key lists only
    // because the base fixture empties the caches after each test.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();

    // UI/ui.plist with its picture UI/ui_tex.png (64 x 64): three frames.
    void writeUiSheet() {
        sprites_test::writePng(path("UI/ui_tex.png"), 64, 64);
        sprites_test::writeText(path("UI/ui.plist"),
                                plist(frame("button.png", "{{0,0},{32,16}}") +
                                          frame("turned.png", "{{32,0},{20,10}}", true, "{1,-2}", "{24,16}") +
                                          frame("dot.png", "{{0,40},{4,4}}"),
                                      metadata("ui_tex.png")));
    }
};

}  // namespace

TEST_F(SheetTest, FramesComeFromTheSheetAndItsPictureBesideIt) {
    writeUiSheet();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("UI/ui.plist"));
    EXPECT_TRUE(frames->isSheetLoaded("UI/ui.plist"));
    // The expected names are in alphabetical order, not sheet order: dot.png is written last but
    // listed second.
    EXPECT_EQ(frames->getFrameNames(), (std::vector<std::string>{"button.png", "dot.png", "turned.png"}));
    EXPECT_EQ(textures->getKeys(), std::vector<std::string>{"UI/ui_tex.png"});

    SpriteFrame* turned = frames->spriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    // The rectangle keeps its upright 20 x 10 size although the frame is stored turned and so
    // covers 10 x 20 pixels of the picture.
    EXPECT_EQ(turned->getRect(), Rect(32, 0, 20, 10));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOffset(), Vec2(1, -2));
    EXPECT_EQ(turned->getOriginalSize(), Size(24, 16));
    EXPECT_EQ(turned->getSheet(), "UI/ui.plist");
    // Compares pointers: the frame must share the cached texture, not hold a second copy of the
    // picture.
    EXPECT_EQ(turned->getTexture(), textures->textureForKey("UI/ui_tex.png"));

    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("turned.png"));
    // The sprite takes the untrimmed source size, 24 x 16, not the 20 x 10 rectangle cut from the
    // sheet.
    EXPECT_EQ(sprite->getContentSize(), Size(24, 16));

    // Loading the same sheet again adds nothing new.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("UI/ui.plist"));
    // The same pointer must come back, so frames already handed out stay the ones in the cache.
    EXPECT_EQ(frames->spriteFrameByName("turned.png"), turned);
}

TEST_F(SheetTest, OlderKeysAndDefaultPictureName) {
    sprites_test::writePng(path("old.png"), 32, 32);
    // Here each number has a key of its own instead of sharing a brace string, and there is no
    // metadata, so the picture has to be found as old.png from the sheet's name.
    sprites_test::writeText(
        path("old.plist"),
        plist("<key>a.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>4</integer>"
              "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
              "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>"
              "<key>originalWidth</key><integer>14</integer><key>originalHeight</key><integer>-16</integer></"
              "dict>"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("old.plist"));
    SpriteFrame* a = frames->spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), Rect(2, 4, 10, 12));
    EXPECT_EQ(a->getOffset(), Vec2(1.5f, -1));
    // The sheet gives the original height as -16; the reader has to drop the sign.
    EXPECT_EQ(a->getOriginalSize(), Size(14, 16));
    EXPECT_NE(textures->textureForKey("old.png"), nullptr);
}

TEST_F(SheetTest, RemoveBySheetAndUnusedFramesAndTextures) {
    writeUiSheet();
    sprites_test::writePng(path("other.png"), 16, 16);
    sprites_test::writeText(path("other.plist"), plist(frame("star.png", "{{0,0},{8,8}}")));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("UI/ui.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("other.plist"));

    // Only the named sheet's frames may go: star.png disappears while the three frames of
    // UI/ui.plist stay.
    frames->removeSpriteFramesFromFile("other.plist");
    EXPECT_EQ(frames->spriteFrameByName("star.png"), nullptr);
    EXPECT_FALSE(frames->isSheetLoaded("other.plist"));
    EXPECT_EQ(frames->getFrameNames().size(), 3u);

    // This sprite is the one outside user of anything in the caches, so it decides what the two
    // removals below must keep.
    RefPtr<Sprite> inUse(Sprite::createWithSpriteFrameName("button.png"));
    AutoreleasePool::shared().drain();  // only real owners hold references now
    // The order matters: star.png went with its sheet above, so no frame refers to other.png any
    // more, while ui_tex.png is still used by its three frames and the sprite.
    textures->removeUnusedTextures();
    auto keys = textures->getKeys();
    EXPECT_EQ(keys, std::vector<std::string>{"UI/ui_tex.png"});  // other.png had no user left

    // turned.png and dot.png are known only to the cache and go; button.png is on the sprite and
    // stays.
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->getFrameNames(), std::vector<std::string>{"button.png"});
    EXPECT_FALSE(frames->isSheetLoaded("UI/ui.plist"));  // no longer whole: a new load restores it

    // The sprite keeps its picture alive even after the cache lets go of everything.
    frames->removeSpriteFrames();
    textures->removeTextureForKey("UI/ui_tex.png");
    EXPECT_TRUE(inUse->hasPicture());
    EXPECT_EQ(inUse->getTexture()->getPixelsWide(), 64);
}

TEST_F(SheetTest, DamagedSheetsAddNoFrameAndNameTheFile) {
    sprites_test::writePng(path("pic.png"), 32, 32);
    // Several cases put a valid ok.png before the bad entry, so a reader that added frames as it
    // went would leave ok.png behind and fail the empty-list check. For the bounds, 30 + 8 = 38
    // passes the 32-pixel width. The rotated 16 x 8 frame is 16 pixels high as stored, and 20 + 16
    // = 36 passes the height, though upright it would fit.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not xml", "<plist><dict><key>frames"},
        {"no frames dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>x</key><string>1</string>"
         "</dict></plist>"},
        {"bad rectangle", plist(frame("ok.png", "{{0,0},{8,8}}") + frame("bad.png", "{{0,0},{8}}"))},
        {"number that is no number", plist(frame("bad.png", "{{0,0},{8,nan}}"))},
        {"outside the picture", plist(frame("ok.png", "{{0,0},{8,8}}") + frame("big.png", "{{30,0},{8,8}}"))},
        {"rotated outside the picture", plist(frame("big.png", "{{0,20},{16,8}}", true))},
        {"missing picture", plist(frame("ok.png", "{{0,0},{8,8}}"), metadata("absent.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so it also relies on the refused sheet before it
        // having left nothing loaded under that name.
        sprites_test::writeText(path("pic.plist"), c.text);
        // Created anew for each case, so an error from an earlier one cannot satisfy the checks
        // below.
        LogRecorder log;
        EXPECT_FALSE(frames->addSpriteFramesWithFile("pic.plist"));
        EXPECT_TRUE(frames->getFrameNames().empty());
        EXPECT_FALSE(frames->isSheetLoaded("pic.plist"));
        // Must stop the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(log.errors().empty());
        EXPECT_NE(log.errors().back().find("pic.plist"), std::string::npos) << log.errors().back();
        // A picture loaded only for the refused sheet does not stay in the cache.
        AutoreleasePool::shared().drain();
        EXPECT_EQ(textures->textureForKey("pic.png"), nullptr);
    }
}
