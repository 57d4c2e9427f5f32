// Text, path and number helpers, node placement and the random numbers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Utils.h"
#include "engine/Node.h"

namespace {

// Checks the text, path and number helpers against tables of inputs and expected results, then
// node placement and the random numbers. The text helpers are called directly and need no set-up.
// Placement uses real nodes, which the test creates and releases. The random tests share the C
// library's lrand48 state with the code they test, so they reseed it to replay the same sequence.
TEST(Utils, ItoaAndFtoaWriteLikeAStream) {
    // The smallest int is written as a subtraction because 2147483648 by itself does not fit an
    // int.
    struct IntCase {
        int in;
        const char* out;
    } ints[] = {{-12, "-12"}, {0, "0"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const IntCase& c : ints) EXPECT_EQ(Utils::itoa(c.in), c.out);

    // A stream's default is six significant digits: 123456 still fits, 1e6 needs an exponent, and
    // 3.14159265 is cut to 3.14159.
    struct FloatCase {
        float in;
        const char* out;
    } floats[] = {{0.5f, "0.5"},   {32.f, "32"},         {-1.25f, "-1.25"}, {0.f, "0"},
                  {1e6f, "1e+06"}, {123456.f, "123456"}, {0.1f, "0.1"},     {3.14159265f, "3.14159"},
                  {1e-5f, "1e-05"}};
    for (const FloatCase& c : floats) EXPECT_EQ(Utils::ftoa(c.in), c.out) << c.in;
}

TEST(Utils, HasFieldInMap) {
    PropMap props{{"ItemType", "Apple"}, {"Empty", ""}};
    EXPECT_TRUE(Utils::HasFieldInMap("ItemType", props));
    // A key with an empty value still counts as present, and so does one with a null pointer
    // below: the key decides, not the value.
    EXPECT_TRUE(Utils::HasFieldInMap("Empty", props));
    EXPECT_FALSE(Utils::HasFieldInMap("itemtype", props));

    std::map<std::string, VisioElement*> items{{"Apple_1", nullptr}};
    EXPECT_TRUE(Utils::HasFieldInMap("Apple_1", items));
    EXPECT_FALSE(Utils::HasFieldInMap("Apple_2", items));
}

TEST(Utils, SeperateStringAppendsPieces) {
    // A separator ends a piece, so "a,b," gives two pieces and "," gives one empty piece. Empty
    // text gives none.
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},   {"a,b,", {"a", "b"}}, {"", {}},
        {",a", {"", "a"}},          {"a", {"a"}},         {",", {""}},
        {"1,2,3", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        // The entry already there proves that the function adds to the vector and does not clear
        // it.
        std::vector<std::string> out{"kept"};
        Utils::SeperateString(c.text, ',', out);
        std::vector<std::string> want{"kept"};
        want.insert(want.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, want) << '"' << c.text << '"';
    }
}

TEST(Utils, StringReplaceNeverSearchesInsertedText) {
    // The search goes on after the inserted text; otherwise replacing "a" by "aa" would not end.
    // Matches are taken from the left without overlap, so "aaa" becomes "ba". An empty search text
    // changes nothing.
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* out;
    } cases[] = {
        {"aa", "a", "aa", "aaaa"},         {"a.b.c", ".", "/", "a/b/c"}, {"abcabc", "abc", "", ""},
        {"xyz", "q", "r", "xyz"},          {"aaa", "aa", "b", "ba"},     {"ab", "", "x", "ab"},
        {"%d of %d", "%d", "7", "7 of 7"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Utils::StringReplace(text, c.from, c.to);
        EXPECT_EQ(text, c.out) << c.text << " / " << c.from << " -> " << c.to;
    }
}

TEST(Utils, PathPieces) {
    // A path ending in a slash has an empty last segment, so "x/y/" gives "" and "y/". With fewer
    // than two segments the whole path is returned.
    struct Case {
        const char* path;
        const char* picName;
        const char* last2;
    } cases[] = {
        {"x/y/z.png", "z.png", "y/z.png"},
        {"z.png", "z.png", "z.png"},
        {"y/z.png", "z.png", "y/z.png"},
        {"x/y/", "", "y/"},
        {"/a/b", "b", "a/b"},
        {"a/b/c/d", "d", "c/d"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::GetPicNameFromPath(c.path), c.picName) << c.path;
        EXPECT_EQ(Utils::GetLast2SegementsFromPath(c.path), c.last2) << c.path;
    }
}

TEST(Utils, StringsInVector) {
    std::vector<std::string> v{"a", "b", "a"};
    EXPECT_TRUE(Utils::IsStringInVector("b", v));
    EXPECT_FALSE(Utils::IsStringInVector("c", v));
    EXPECT_EQ(Utils::getStringIdxInVector("a", v), 0);
    EXPECT_EQ(Utils::getStringIdxInVector("b", v), 1);
    // A missing string gives the vector's size, here 3. Callers must compare with the size,
    // because for an empty vector the result is 0, which looks like a first index.
    EXPECT_EQ(Utils::getStringIdxInVector("c", v), 3);
    EXPECT_EQ(Utils::getStringIdxInVector("a", {}), 0);
}

TEST(Utils, SheetFileNames) {
    // What follows the last dot is replaced, so "a.b.png" keeps "a.b". A name without a dot gets
    // the extension added.
    struct Case {
        const char* in;
        const char* plist;
        const char* png;
    } cases[] = {
        {"sheet.png", "sheet.plist", "sheet.png"},
        {"GameUI/menu.plist", "GameUI/menu.plist", "GameUI/menu.png"},
        {"sheet", "sheet.plist", "sheet.png"},
        {"a.b.png", "a.b.plist", "a.b.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::pngFileNameToPlist(c.in), c.plist) << c.in;
        EXPECT_EQ(Utils::plistFileNameToPNG(c.in), c.png) << c.in;
    }
}

TEST(Utils, LayoutParentPlacesByFractions) {
    engine::Node* parent = new engine::Node();
    parent->setContentSize(engine::Size(800, 480));
    engine::Node* node = new engine::Node();
    node->setContentSize(engine::Size(100, 50));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    // Centre on centre.
    Utils::LayoutParent(node, 0.5f, 0.5f, parent, 0.5f, 0.5f, 0, 0);
    // The point to align is also the anchor, so the position is simply half of 800 by 480.
    EXPECT_FLOAT_EQ(node->getPositionX(), 400.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 240.f);

    // Top-right corner of the node on the top-right of the parent, 10 points in.
    Utils::LayoutParent(node, 1.f, 1.f, parent, 1.f, 1.f, -10, -10);
    // The node's right edge is 50 points from its centred anchor, so the anchor goes that far left
    // of the parent's edge, and 10 more for the offset.
    EXPECT_FLOAT_EQ(node->getPositionX(), 800.f - 50.f - 10.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 480.f - 25.f - 10.f);

    // Sizes are the scaled ones.
    node->setScale(2.f);
    node->setAnchorPoint(engine::Vec2(0.f, 0.f));
    // Scaled, the node is 200 wide with its anchor at the left, so x is 400 - 100 = 300. The
    // height is a quarter of 480 plus 5, which is 125.
    Utils::LayoutParent(node, 0.5f, 0.f, parent, 0.5f, 0.25f, 0, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 400.f - 0.5f * 200.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 120.f + 5.f);

    // Both nodes were made with new, so the test gives up its own references.
    node->release();
    parent->release();
}

TEST(Random, NextIntIsTheLibraryGeneratorModuloN) {
    srand48(0x1234ABCD);
    std::vector<long> raw;
    for (int i = 0; i < 50; ++i) raw.push_back(lrand48());
    srand48(0x1234ABCD);
    for (int i = 0; i < 50; ++i) {
        // Ranges run from 1 to 344; a range of 1 can give nothing but 0. The comparison with
        // raw[i] also requires one draw per call, since an extra draw would shift all later
        // values.
        int n = 1 + i * 7;
        int v = Random::nextInt(n);
        EXPECT_EQ(v, raw[i] % n);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, n);
    }
}

TEST(Random, NonPositiveRangeDrawsNothing) {
    srand48(42);
    long first = lrand48();
    srand48(42);
    EXPECT_EQ(Random::nextInt(0), 0);
    EXPECT_EQ(Random::nextInt(-5), 0);
    // The first number after the seed is still next, so neither call took a draw. A plain
    // remainder by 0 would be undefined.
    EXPECT_EQ(lrand48(), first);
}

}  // namespace
