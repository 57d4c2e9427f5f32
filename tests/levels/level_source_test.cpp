// The level source format and its packing: templates, continued lines, quotes and comments, the
// errors a level designer sees, and the packed file the game's loader reads back.

#include <gtest/gtest.h>

#include <zlib.h>

#include "LevelSource.h"

namespace {

using levelpacker::Item;

std::string Value(const Item& item, const std::string& key) {
    for (const auto& p : item.properties)
        if (p.first == key) return p.second;
    return "<absent>";
}

TEST(LevelSourceTest, ItemsTemplatesContinuationsQuotesAndComments) {
    const std::string text =
        "# a level\n"
        "define post ItemBodyType=static width=24   # comment after a template\n"
        "define wood ItemResource=GameItems/Common/WoodPost.png\n"
        "Post_1 use=post,wood x=10 width=30\n"
        "  y=-20 Note=\"two # words\"\n"
        "CannonDock_1 CannonDock x=1\n";
    std::vector<Item> items;
    std::string error;
    ASSERT_TRUE(levelpacker::ParseLevelSource(text, items, error)) << error;
    ASSERT_EQ(items.size(), 2u);
    const Item& post = items[0];
    EXPECT_EQ(post.properties[0], std::make_pair(std::string("ItemName"), std::string("Post_1")));
    EXPECT_EQ(Value(post, "ItemBodyType"), "static");
    EXPECT_EQ(Value(post, "width"), "30");  // replaced in place
    EXPECT_EQ(Value(post, "y"), "-20");
    EXPECT_EQ(Value(post, "Note"), "two # words");
    EXPECT_EQ(Value(post, "ItemResource"), "GameItems/Common/WoodPost.png");
    EXPECT_EQ(Value(items[1], "ItemType"), "CannonDock");
    EXPECT_EQ(post.line, 4);
}

TEST(LevelSourceTest, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"  x=1\n", "line 1: an indented line"},
        {"A_1 x=1\nA_1 x=2\n", "line 2: \"A_1\" is already there"},
        {"A_1 use=nothing\n", "no template"},
        {"A_1 ItemType=X x\n", "is not key=value"},
        {"x=1\n", "starts with its name"},
        {"A_1 Note=\"open\n", "not closed"},
        {"define\n", "needs a name"},
    };
    for (const Case& c : cases) {
        std::vector<Item> items;
        std::string error;
        EXPECT_FALSE(levelpacker::ParseLevelSource(c.text, items, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(LevelSourceTest, PackedLevelIsTheLoadersXmlInAZlibStream) {
    std::vector<Item> items;
    std::string error;
    ASSERT_TRUE(levelpacker::ParseLevelSource("Help_1 Help Text=\"a<b & c\"\n", items, error)) << error;
    const std::string xml = levelpacker::WriteLevelXml(items);
    EXPECT_NE(xml.find("<GameScene>"), std::string::npos);
    EXPECT_NE(xml.find("<GameItemProperty><property>Text</property><value>a&lt;b &amp; c</value>"),
              std::string::npos)
        << xml;
    std::string packed;
    ASSERT_TRUE(levelpacker::Compress(xml, packed));
    std::string back(xml.size(), '\0');
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&back[0]), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    EXPECT_EQ(back, xml);
}

}  // namespace
