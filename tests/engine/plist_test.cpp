/*
 * Checks reading, writing and loading of property lists. One sample document is parsed and
 * examined value by value, a tree built in code is written and parsed back, and damaged text must
 * fail with a reason and leave the output as it was. File loading is tried through the search
 * paths in a temporary directory, with the log recorded. The last test pins down how each kind of
 * value converts when asked for another type.
 */
#include <engine/FileUtils.h>
#include <engine/Plist.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "storage_support.h"

namespace {

using engine::PlistValue;
using storage_test::LogRecorder;
using storage_test::TempDir;
using storage_test::writeFile;

// Besides one of each kind of value, the sheet holds awkward layouts: an integer padded with
// spaces, data broken over indented lines, and an empty array and dictionary written as
// self-closing tags. The damage tests cut this same text short.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>ball.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,30}}</string>
            <key>rotated</key><false/>
            <key>trimmed</key><true/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer> 2 </integer>
        <key>scale</key><real>0.5</real>
        <key>negative</key><integer>-17</integer>
        <key>made</key><date>2020-01-02T03:04:05Z</date>
        <key>blob</key><data>
            AAEC
            AwQ=
        </data>
        <key>sizes</key>
        <array>
            <integer>1</integer>
            <string>two</string>
            <array/>
            <dict/>
        </array>
    </dict>
</dict>
</plist>
)";

TEST(PlistTest, ParsesEveryKindOfValue) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::parsePlist(kSheet, root, &error)) << error;
    ASSERT_TRUE(root.isDict());

    const PlistValue* ball = root.find("frames")->find("ball.png");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->find("frame")->asString(), "{{2,4},{30,30}}");
    EXPECT_EQ(ball->find("rotated")->type(), PlistValue::Type::Bool);
    // The fallback is true, so getting false proves that the stored value was read.
    EXPECT_FALSE(ball->find("rotated")->asBool(true));
    EXPECT_TRUE(ball->find("trimmed")->asBool());
    EXPECT_EQ(ball->find("missing"), nullptr);

    const PlistValue& meta = *root.find("metadata");
    EXPECT_EQ(meta.find("format")->type(), PlistValue::Type::Integer);
    EXPECT_EQ(meta.find("format")->asInteger(), 2);
    EXPECT_EQ(meta.find("negative")->asInteger(), -17);
    EXPECT_DOUBLE_EQ(meta.find("scale")->asReal(), 0.5);
    EXPECT_EQ(meta.find("made")->asString(), "2020-01-02T03:04:05Z");
    // Data is kept as its base64 text with the line breaks and indentation taken out; it is not
    // decoded to bytes.
    EXPECT_EQ(meta.find("blob")->asString(), "AAECAwQ=");

    const PlistValue::Array& sizes = meta.find("sizes")->array();
    // Stops the test here on a wrong size, since the lines below index the array.
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0].asInteger(), 1);
    EXPECT_EQ(sizes[1].asString(), "two");
    EXPECT_TRUE(sizes[2].isArray());
    EXPECT_TRUE(sizes[2].array().empty());
    EXPECT_TRUE(sizes[3].isDict());
}

TEST(PlistTest, WrittenDocumentsReadBackTheSame) {
    PlistValue root = PlistValue::makeDict();
    // Strings that plain XML text would lose or break: empty, markup characters, outer spaces,
    // control characters, and a carriage return, which XML parsers turn into a plain line feed
    // unless it is escaped.
    const std::string tricky[] = {
        "",        "a<b>&\"c'", "  spaced  ", "line\r\nbreak\ttab", "\xED\x95\x9C\xEA\xB8\x80",
        "]]><!--", "\x01\x1F"};
    PlistValue list = PlistValue::makeArray();
    for (const std::string& s : tricky) list.array().push_back(PlistValue::makeString(s));
    root.dict()["strings"] = list;
    // The magnitude is 2^53 + 1, the first whole number a double cannot hold. Passing through a
    // double on the way out or back would give -9007199254740992.
    root.dict()["big"] = PlistValue::makeInteger(-9007199254740993LL);
    root.dict()["tenth"] = PlistValue::makeReal(0.1);
    // Neither 0.1 nor 1/3 is exact in binary, and the checks below use plain equality, so the
    // writer has to print enough digits (up to 17) to restore the same double.
    root.dict()["third"] = PlistValue::makeReal(1.0 / 3.0);
    root.dict()["yes"] = PlistValue::makeBool(true);
    // Keys need the same escaping as strings. The value is false so that reading it with a
    // fallback of true shows that it was really found.
    root.dict()["a key & <more>"] = PlistValue::makeBool(false);

    PlistValue back;
    std::string error;
    ASSERT_TRUE(engine::parsePlist(engine::writePlist(root), back, &error)) << error;
    const PlistValue::Array& strings = back.find("strings")->array();
    ASSERT_EQ(strings.size(), std::size(tricky));
    for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(strings[i].asString(), tricky[i]) << "string " << i;
    EXPECT_EQ(back.find("big")->asInteger(), -9007199254740993LL);
    EXPECT_EQ(back.find("tenth")->asReal(), 0.1);
    EXPECT_EQ(back.find("third")->asReal(), 1.0 / 3.0);
    EXPECT_TRUE(back.find("yes")->asBool());
    ASSERT_NE(back.find("a key & <more>"), nullptr);
    EXPECT_FALSE(back.find("a key & <more>")->asBool(true));
}

TEST(PlistTest, DamagedDocumentsFailWithAReason) {
    const std::string full = kSheet;
    // Covers an empty or cut text, a key without a value and a value without a key, numbers with
    // stray letters or no content, an unknown element, and a plist with nothing inside. The long
    // run of nines is well formed but does not fit in 64 bits, so overflow counts as an error and
    // is not clamped.
    const std::string cases[] = {
        "",
        "not xml at all",
        full.substr(0, full.size() / 2),  // cut short
        "<plist><dict><key>lonely</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>n</key><integer>twelve</integer></dict></plist>",
        "<plist><dict><key>n</key><integer>99999999999999999999999</integer></dict></plist>",
        "<plist><dict><key>r</key><real>1.5x</real></dict></plist>",
        "<plist><dict><key>r</key><real/></dict></plist>",
        "<plist><dict><key>w</key><widget/></dict></plist>",
        "<plist version=\"1.0\"></plist>",
    };
    for (const std::string& doc : cases) {
        // A known starting value makes any partial write to the output visible.
        PlistValue out = PlistValue::makeString("untouched");
        std::string error;
        EXPECT_FALSE(engine::parsePlist(doc, out, &error)) << doc;
        EXPECT_FALSE(error.empty()) << doc;
        EXPECT_EQ(out.asString(), "untouched") << "a failed parse leaves the output alone";
    }
}

TEST(PlistTest, LoadingADamagedOrMissingFileLogsOneLineNamingIt) {
    TempDir dir;
    // The first 200 characters end inside the first frame's entry, with several elements still
    // open.
    writeFile(dir.file("broken.plist"), std::string(kSheet).substr(0, 200));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths belong to the shared FileUtils, so they are saved before the temporary
    // directory replaces them.
    std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setSearchPaths({dir.path()});

    PlistValue out;
    {
        // Each block has its own recorder, so the count of one error belongs to a single load.
        LogRecorder rec;
        EXPECT_FALSE(engine::loadPlistFile("broken.plist", out));
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_NE(rec.errors()[0].find("broken.plist"), std::string::npos) << rec.errors()[0];
    }
    {
        LogRecorder rec;
        EXPECT_FALSE(engine::loadPlistFile("absent.plist", out));
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_NE(rec.errors()[0].find("absent.plist"), std::string::npos) << rec.errors()[0];
    }
    writeFile(dir.file("good.plist"), kSheet);
    EXPECT_TRUE(engine::loadPlistFile("good.plist", out));
    EXPECT_TRUE(out.find("frames") != nullptr);
    files->setSearchPaths(savedPaths);
}

TEST(PlistTest, ConversionsAreLenient) {
    struct Case {
        PlistValue value;
        long long asInteger;
        double asReal;
        bool asBool;
        std::string asString;
    };
    // Each row is read with fallbacks of -1, -1.0, true and "fallback". Text is trimmed for
    // numbers but returned as it stands: " 2.75 " gives 2 and 2.75, yet keeps its spaces as a
    // string. Reals are cut toward zero, so -2.5 becomes -2. Not-a-number has no integer form and
    // takes the fallback, while as a real it is passed through.
    const Case cases[] = {
        {PlistValue::makeString("12"), 12, 12.0, true, "12"},
        {PlistValue::makeString(" 2.75 "), 2, 2.75, true, " 2.75 "},
        {PlistValue::makeString("YES"), -1, -1.0, true, "YES"},
        {PlistValue::makeString("false"), -1, -1.0, false, "false"},
        {PlistValue::makeString("pear"), -1, -1.0, true, "pear"},  // fallbacks
        {PlistValue::makeInteger(7), 7, 7.0, true, "7"},
        {PlistValue::makeReal(-2.5), -2, -2.5, true, "-2.5"},
        {PlistValue::makeReal(NAN), -1, NAN, true, "nan"},
        {PlistValue::makeBool(true), 1, 1.0, true, "true"},
        {PlistValue(), -1, -1.0, true, "fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInteger(-1), c.asInteger);
        // Not-a-number is unequal even to itself, so it needs a check of its own.
        if (std::isnan(c.asReal)) {
            EXPECT_TRUE(std::isnan(c.value.asReal(-1.0)));
        } else {
            EXPECT_DOUBLE_EQ(c.value.asReal(-1.0), c.asReal);
        }
        EXPECT_EQ(c.value.asBool(true), c.asBool);
        EXPECT_EQ(c.value.asString("fallback"), c.asString);
    }
    // With a fallback of true, "pear" could pass for a true value; asking again with false shows
    // that the answer is the fallback.
    EXPECT_FALSE(PlistValue::makeString("pear").asBool(false));
    // Looking up a key in something other than a dictionary gives null, so callers can test the
    // result without checking the type first.
    EXPECT_EQ(PlistValue::makeInteger(3).find("x"), nullptr);
}

}  // namespace
