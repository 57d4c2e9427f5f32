// The level source format and its packing: templates, continued lines, quotes and comments, the
// errors a level designer sees, and the packed file the game's loader reads back.

#include <gtest/gtest.h>

#include <zlib.h>

#include <map>

#include "LevelSource.h"

namespace {

using levelpacker::Item;

// Returns the value of the first property with this key, in stored order, so a key held twice
// shows its earlier value. A missing key gives "<absent>" instead of an empty string, which keeps
// it apart from a key whose value is empty.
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
    // Both templates are expanded where `use=` stands, so `width=24` is stored before the item's
    // own `width=30`. Had the 30 been appended as a second entry, Value would still find 24 here.
    EXPECT_EQ(Value(post, "width"), "30");  // replaced in place
    EXPECT_EQ(Value(post, "y"), "-20");
    EXPECT_EQ(Value(post, "Note"), "two # words");
    EXPECT_EQ(Value(post, "ItemResource"), "GameItems/Common/WoodPost.png");
    // The bare second word on the item's line is shorthand for `ItemType=CannonDock`.
    EXPECT_EQ(Value(items[1], "ItemType"), "CannonDock");
    EXPECT_EQ(post.line, 4);
}

TEST(LevelSourceTest, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each expected error is only a fragment of the message, so the rest of the wording may
    // change. The fourth case shows that a bare word passes as the type only directly after the
    // name, not after a `key=value` pair.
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
    // In and out parameter: uncompress reads it as the room in `back` and writes the unpacked
    // length to it. A stream longer than the XML fails the Z_OK check, and a shorter one leaves
    // zero bytes at the end of `back`, which the final comparison catches.
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&back[0]), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    EXPECT_EQ(back, xml);
}

// Sources kept in memory, read through the parser's reader as if they were files.
struct Sources {
    std::map<std::string, std::string> files;
    // The reader holds a pointer to this object, so it must not outlive it. Files are looked up by
    // exact path at each call, and an unknown path returns false and leaves `text` alone.
    levelpacker::SourceReader Reader() const {
        return [this](const std::string& path, std::string& text) {
            auto it = files.find(path);
            if (it == files.end()) return false;
            text = it->second;
            return true;
        };
    }
};

TEST(LevelSourceTest, IncludedTemplatesAndItemsAreAmendedInPlace) {
    Sources s;
    s.files["levels/themes/garden.theme"] =
        "define hills ItemType=VisioElement width=400\n"
        "Sky_1 ItemType=VisioElement x=400 y=240\n"
        "Hills_1 use=hills x=-60 y=-25\n";
    s.files["levels/1-9.level"] =
        "LevelConfig 3StarRagdolls=1\n"
        "include themes/garden.theme\n"
        "Hills_1 x=10 ItemZOrder=1\n"
        "Hills_2 use=hills x=300\n";
    std::vector<Item> items;
    std::string error;
    ASSERT_TRUE(levelpacker::ParseLevelFile("levels/1-9.level", items, error, s.Reader())) << error;
    // LevelConfig, Sky_1, Hills_1 and Hills_2: the include puts the theme's items where it stands,
    // and the level's own Hills_1 line changes the theme's item without adding a fifth.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(Value(items[1], "ItemName"), "Sky_1");
    EXPECT_EQ(items[1].file, "levels/themes/garden.theme");
    EXPECT_EQ(items[1].line, 2);
    const Item& hills = items[2];  // keeps its place, its keys their order
    EXPECT_EQ(Value(hills, "ItemName"), "Hills_1");
    EXPECT_EQ(Value(hills, "x"), "10");
    EXPECT_EQ(Value(hills, "y"), "-25");
    // The order is ItemName, ItemType, width, x, y, so the amended x stays at index 3, while the
    // new ItemZOrder goes to the end.
    EXPECT_EQ(hills.properties[3].first, "x");
    EXPECT_EQ(hills.properties.back().first, "ItemZOrder");
    ASSERT_EQ(hills.amendments.size(), 1u);
    // An amendment records the file and line that made it.
    EXPECT_EQ(hills.amendments[0], std::make_pair(std::string("levels/1-9.level"), 3));
    EXPECT_EQ(Value(items[3], "width"), "400");  // the theme's template
}

TEST(LevelSourceTest, IncludeMistakesNameTheirFileAndLine) {
    struct Case {
        const char* level;
        const char* error;
    };
    // The last case is the reverse of amending: an item the level defines before the include
    // clashes with the theme's item of the same name.
    const Case cases[] = {
        {"include themes/none.theme\n", "levels/1-9.level:1: \"themes/none.theme\" cannot be read"},
        {"include ../outside.theme\n", "stays below the level's directory"},
        {"include /etc/passwd\n", "relative to the level"},
        {"include\n", "takes one file"},
        {"include themes/loop.theme\n", "includes itself"},
        {"include themes/bad.theme\n", "levels/themes/bad.theme:2: \"y\" is not key=value"},
        {"Sky_1 x=1\ninclude themes/sky.theme\n", "\"Sky_1\" is already there"},
    };
    Sources s;
    // Found as `levels/themes/loop.theme`, because an include is resolved from the directory of
    // the file that holds it.
    s.files["levels/themes/loop.theme"] = "include loop.theme\n";
    s.files["levels/themes/bad.theme"] = "# broken\nA_1 ItemType=X x=1 y\n";
    s.files["levels/themes/sky.theme"] = "Sky_1 x=2\n";
    for (const Case& c : cases) {
        // Only the level changes from case to case; the themes above stay in place for all of
        // them.
        s.files["levels/1-9.level"] = c.level;
        std::vector<Item> items;
        std::string error;
        EXPECT_FALSE(levelpacker::ParseLevelFile("levels/1-9.level", items, error, s.Reader())) << c.level;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.level << " -> " << error;
    }
    std::vector<Item> items;
    std::string error;
    // Source given as bare text has no path to resolve an include from, so the directive itself is
    // refused.
    EXPECT_FALSE(levelpacker::ParseLevelSource("include themes/garden.theme\n", items, error));
    EXPECT_NE(error.find("only a level file"), std::string::npos) << error;
}

}  // namespace
