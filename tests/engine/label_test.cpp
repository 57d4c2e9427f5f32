// Labels: bitmap-font (.fnt) reading and layout metrics, damaged fonts, character maps.

#include <engine/Label.h>
#include <engine/Ref.h>
#include <engine/Renderer.h>
#include <engine/Texture2D.h>
#include <gtest/gtest.h>

#include "sprites_support.h"

using namespace engine;
using sprites_test::AssetTest;
using sprites_test::LogRecorder;

namespace {

// Line height 20; 'A' 10 x 12 drawn 1 right and 3 down, advance 12; 'B' 8 x 14, 2 down, advance 9;
// space advance 5; the pair A B moves 2 closer. The page picture lies beside the .fnt file.
const char* kFont =
    "info face=\"Test Face\" size=20 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"test_0.png\"\r\n"
    "chars count=3\r\n"
    "char id=65   x=0  y=0  width=10 height=12 xoffset=1 yoffset=3 xadvance=12 page=0 chnl=15\r\n"
    "char id=66   x=10 y=0  width=8  height=14 xoffset=0 yoffset=2 xadvance=9  page=0 chnl=15\r\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=66 amount=-2\r\n";

class LabelTest : public AssetTest {
protected:
    // Writes the page picture with every font text, at the 64 x 32 that kFont declares, so a
    // damaged text fails for its own fault and not for a missing picture. The two files sit in the
    // same folder because the page line names the picture without a path.
    void writeFont(const std::string& text = kFont) {
        sprites_test::writePng(path("Font/test_0.png"), 64, 32);
        sprites_test::writeText(path("Font/test.fnt"), text);
    }
};

}  // namespace

TEST_F(LabelTest, FntMetricsGiveGlyphPlacesAndContentSize) {
    writeFont();
    RefPtr<LabelBMFont> label(LabelBMFont::create("AB", "Font/test.fnt"));
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Pen: A advances 12, kerning -2, B advances 9 -> 19 (wider than B's right edge at 18).
    EXPECT_EQ(label->getContentSize(), Size(19, 20));
    // The rectangles are relative to the label's lower left corner with y up, and the centred
    // anchor does not shift them. For A, the top is 20 - 3 = 17 and the bottom 17 - 12 = 5; for B,
    // 20 - 2 - 14 = 4.
    std::vector<Rect> glyphs = label->getGlyphRects();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0], Rect(1, 5, 10, 12));  // top at 20 - 3
    EXPECT_EQ(glyphs[1], Rect(10, 4, 8, 14));  // pen 10 after kerning; top at 20 - 2

    label->setString("A B");  // a space draws nothing but advances
    EXPECT_EQ(label->getGlyphCount(), 2u);
    // The kerning pair needs A directly before B, so with the space between them the -2 does not
    // apply: 26, not 24.
    EXPECT_EQ(label->getContentSize().width, 12 + 5 + 9);

    NullRenderer renderer;
    renderer.beginFrame(Rect(0, 0, 800, 480), Size(800, 480), Color4F());
    label->visit(renderer, AffineTransform{1.f, 0.f, 0.f, 1.f, 100.f, 100.f}, 255);  // on the screen
    EXPECT_EQ(renderer.getFrameStats().quads, 2u);
    // Both glyphs come from the same page picture, so their quads go out in a single draw call.
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);
}

TEST_F(LabelTest, LinesStackByLineHeightAndAlign) {
    writeFont();
    RefPtr<LabelBMFont> label(LabelBMFont::create("AA\nB", "Font/test.fnt", 0.f, TextAlignment::Center));
    EXPECT_EQ(label->getLineCount(), 2u);
    // The widest line sets the width, 12 + 12 = 24, and two lines of 20 give the height. The
    // second line rests on y = 0, which lifts the first by 20: its A moves from y = 5 to 25.
    EXPECT_EQ(label->getContentSize(), Size(24, 40));
    std::vector<Rect> glyphs = label->getGlyphRects();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0], Rect(1, 25, 10, 12));
    // The line break makes no glyph of its own, so index 2 is the B. Its x is (24 - 9) / 2 = 7.5.
    EXPECT_EQ(glyphs[2], Rect(7.5f, 4, 8, 14));  // line 2 is 9 wide, centred in 24

    label->setAlignment(TextAlignment::Right);
    // The right edge is that of the widest line: 24 - 9 = 15.
    EXPECT_EQ(label->getGlyphRects()[2].origin.x, 15.f);
    label->setWidth(40.f);
    EXPECT_EQ(label->getContentSize().width, 40.f);
    // A set width replaces the measured one as the box to align in, and the alignment chosen
    // before still holds: 40 - 9 = 31.
    EXPECT_EQ(label->getGlyphRects()[2].origin.x, 31.f);

    // A single character measures its own advance; the empty text measures nothing.
    EXPECT_EQ(RefPtr<LabelBMFont>(LabelBMFont::create("B", "Font/test.fnt"))->getContentSize(), Size(9, 20));
    EXPECT_EQ(RefPtr<LabelBMFont>(LabelBMFont::create("", "Font/test.fnt"))->getContentSize(), Size());
}

TEST_F(LabelTest, DamagedFontLogsOnceAndTheLabelStaysEmpty) {
    // The text is a std::string because the binary case holds zero bytes, which a plain C string
    // would end at; its length of 8 is passed explicitly for the same reason.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"no common line", "page id=0 file=\"test_0.png\"\nchar id=65 x=0 y=0 width=4 height=4\n"},
        {"line height zero", "common lineHeight=0\npage id=0 file=\"test_0.png\"\n"},
        {"number that is no number",
         "common lineHeight=20\npage id=0 file=\"test_0.png\"\nchar id=65 x=abc y=0 width=4 height=4\n"},
        {"unterminated quote", "common lineHeight=20\npage id=0 file=\"test_0.png\n"},
        {"glyph outside the page",
         "common lineHeight=20\npage id=0 file=\"test_0.png\"\nchar id=65 x=60 y=0 width=10 height=4\n"},
        {"glyph on an unlisted page",
         "common lineHeight=20\npage id=0 file=\"test_0.png\"\nchar id=65 x=0 y=0 width=4 height=4 page=3\n"},
        {"missing page picture", "common lineHeight=20\npage id=0 file=\"nothing.png\"\n"},
        {"binary font", std::string("BMF\3\1\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one font path, so the cache must be emptied first; otherwise a result
        // kept from the case before could answer for the new text.
        BMFont::purgeCache();
        writeFont(c.text);
        LogRecorder log;
        RefPtr<LabelBMFont> label(LabelBMFont::create("AB", "Font/test.fnt"));
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->hasFont());
        EXPECT_EQ(label->getGlyphCount(), 0u);
        EXPECT_EQ(label->getContentSize(), Size());
        // Stops the test before back() is called on an empty list. Only the last error has to name
        // the font file, so a case may log other lines ahead of it.
        ASSERT_FALSE(log.errors().empty());
        EXPECT_TRUE(sprites_test::mentions({log.errors().back()}, "Font/test.fnt")) << log.errors().back();
        size_t lines = log.errors().size();
        RefPtr<LabelBMFont> again(LabelBMFont::create("B", "Font/test.fnt"));
        EXPECT_EQ(log.errors().size(), lines);  // reported once per font, not per label
        NullRenderer renderer;
        renderer.beginFrame(Rect(0, 0, 800, 480), Size(800, 480), Color4F());
        label->visit(renderer, AffineTransform::identity(), 255);
        // Visiting a label without a usable font must be harmless and add no quads.
        EXPECT_EQ(renderer.getFrameStats().quads, 0u);
    }
}

TEST_F(LabelTest, MissingFontFileIsOneLine) {
    LogRecorder log;
    RefPtr<LabelBMFont> label(LabelBMFont::create("hello", "Font/none.fnt"));
    EXPECT_FALSE(label->hasFont());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Font/none.fnt"), std::string::npos);
}

TEST_F(LabelTest, CharacterMapMetricsAndGlyphs) {
    // 13 glyphs of 17 x 22 in one row, from '0': after '9' come ':', ';' and '<'.
    sprites_test::writePng(path("num.png"), 13 * 17, 22);
    // Glyphs are found by their distance from the first character, '0': ':' is number 10, so its
    // cell starts at x = 170 in the picture. Unlike the bitmap-font label, the anchor is the lower
    // left corner.
    RefPtr<LabelAtlas> label(LabelAtlas::create(":12", "num.png", 17, 22, '0'));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(label->getContentSize(), Size(51, 22));
    EXPECT_EQ(label->getQuadCount(), 3u);

    label->setString("7;45");
    // Each character takes one full cell whatever its shape, so the width is 4 x 17 = 68.
    EXPECT_EQ(label->getContentSize(), Size(68, 22));
    label->setPosition(100, 10);
    NullRenderer renderer;
    renderer.beginFrame(Rect(0, 0, 800, 480), Size(800, 480), Color4F());
    label->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(renderer.getFrameStats().quads, 4u);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);

    // A character the atlas lacks keeps its place and draws nothing.
    label->setString("1 2");
    EXPECT_EQ(label->getContentSize(), Size(51, 22));
    // The space comes before '0' and has no cell: three places of 17 still make 51, but only '1'
    // and '2' give quads.
    EXPECT_EQ(label->getQuadCount(), 2u);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size());
}
