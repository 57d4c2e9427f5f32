// Level files: where they are, how they are inflated and parsed, and what damaged ones do.
#include <gtest/gtest.h>
#include <zlib.h>
#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameLevelData.h"
#include "GameStatus.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Writes level files into a temporary directory, loads them through GameLevelData and compares the
// resulting list of property maps with the expected one. Small helpers build the XML text and pack
// it as a zlib or gzip stream, so a test can damage the bytes before they are written. The fixture
// saves the search paths, log sink, compression switch and current world and level, and restores
// them afterwards, because they are process-wide. The grammar table and the inflate tests skip the
// files and call the parser and the inflater directly.
enum class Packing { Zlib, Gzip };

std::string compress(const std::string& text, Packing packing) {
    // Zeroed so that zlib sees null allocator hooks and uses its own defaults.
    z_stream s{};
    // 15 window bits make a zlib stream; +16 makes a gzip stream.
    int bits = packing == Packing::Zlib ? 15 : 15 + 16;
    // These checks cannot be ASSERT_ ones, which only compile in functions returning void.
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is the worst case for one pass, so a single deflate call with Z_FINISH can
    // reach Z_STREAM_END. The buffer is never empty, even for empty text, which keeps &out[0]
    // valid.
    std::string out(deflateBound(&s, text.size()) + 64, '\0');
    // next_in is not declared const by default, but deflate only reads through it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer down to the bytes written; left-over zeros would otherwise follow the stream
    // into the file.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// One property element; `tag` lets a test use another element name.
std::string prop(const std::string& name, const std::string& value,
                 const std::string& tag = "GameItemProperty") {
    return "<" + tag + "><property>" + name + "</property><value>" + value + "</value></" + tag + ">";
}

std::string item(const std::string& props) {
    return "<GameItem><gameItemPropertys>" + props + "</gameItemPropertys></GameItem>";
}

// The tag can be changed to test which element names count as a scene.
std::string scene(const std::string& items, const std::string& tag = "GameScene") {
    return "<" + tag + "><gameItems>" + items + "</gameItems></" + tag + ">";
}

const std::string kAppleLevel =
    "<?xml version=\"1.0\"?>" + scene(item(prop("ItemType", "Apple") + prop("ItemName", "Apple_1")) +
                                      item(prop("ItemName", "LevelConfig") + prop("3StarRagdolls", "2")));

// What kAppleLevel must parse to, in file order. The second item has no ItemType, and the parser
// adds none.
const std::vector<PropMap> kAppleItems = {
    {{"ItemType", "Apple"}, {"ItemName", "Apple_1"}},
    {{"ItemName", "LevelConfig"}, {"3StarRagdolls", "2"}},
};

class LevelDataTest : public ::testing::Test {
protected:
    // Replaces the search paths outright, so that only files a test writes can be found, and
    // starts with compression on.
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/ta2-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string()});
        // The sink captures this, so it has to be removed in TearDown before the fixture is
        // destroyed.
        m_savedSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
        m_savedZip = GameStatus::s_ReadDataFromZipFile;
        m_savedChapter = GameLevelData::s_CurrentChapter;
        m_savedLevel = GameLevelData::s_CurrentLevel;
        GameStatus::s_ReadDataFromZipFile = true;
    }

    void TearDown() override {
        engine::setLogSink(m_savedSink);
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        GameStatus::s_ReadDataFromZipFile = m_savedZip;
        GameLevelData::s_CurrentChapter = m_savedChapter;
        GameLevelData::s_CurrentLevel = m_savedLevel;
        fs::remove_all(m_root);
    }

    void writeLevel(int world, int level, const std::string& extension, const std::string& bytes) {
        fs::path dir = m_root / "GameData" / std::to_string(world);
        fs::create_directories(dir);
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a test calls Init. World 2, level 7 gives GameData/2/2-7 plus the extension.
        std::ofstream(dir / (std::to_string(world) + "-" + std::to_string(level) + extension),
                      std::ios::binary)
            << bytes;
    }

    // Loads world 2, level 7 from a .data file holding `bytes`, into a list that held an old item.
    bool loadData(const std::string& bytes, std::vector<PropMap>& list) {
        writeLevel(2, 7, ".data", bytes);
        GameLevelData::s_CurrentChapter = 2;
        GameLevelData::s_CurrentLevel = 7;
        // The old item makes an empty list meaningful: after a failed load it shows that Init
        // cleared the list, not merely that nothing was added.
        list = {{{"ItemName", "FromTheLastLevel"}}};
        return GameLevelData::Init(list);
    }

    // Compares whole lines; tests that look for part of a message search m_log themselves.
    bool logged(const std::string& line) const {
        for (const std::string& l : m_log)
            if (l == line) return true;
        return false;
    }

    fs::path m_root;
    std::vector<std::string> m_savedPaths;
    engine::LogSink m_savedSink;
    std::vector<std::string> m_log;
    bool m_savedZip = true;
    int m_savedChapter = 0, m_savedLevel = 0;
};

TEST(LevelPath, WorldAndLevelInDecimal) {
    // A plain TEST has no fixture to restore the switch, so it is saved and put back by hand.
    bool saved = GameStatus::s_ReadDataFromZipFile;
    struct Case {
        int world, level;
        bool zipped;
        const char* path;
    } cases[] = {
        {10, 4, true, "GameData/10/10-4.data"},
        {3, 12, true, "GameData/3/3-12.data"},
        {1, 1, false, "GameData/1/1-1.xml"},
        {10, 15, false, "GameData/10/10-15.xml"},
    };
    // The numbers carry no padding, and the switch alone picks the extension.
    for (const Case& c : cases) {
        GameStatus::s_ReadDataFromZipFile = c.zipped;
        EXPECT_EQ(GameLevelData::GetLevelFilePath(c.world, c.level), c.path);
    }
    GameStatus::s_ReadDataFromZipFile = saved;
}

// Reads the initial values of the statics, so it relies on other tests in the process restoring
// them.
TEST(LevelPath, StartsAtWorldTenLevelFour) {
    EXPECT_EQ(GameLevelData::GAME_LEVEL_DATA_DIR, "GameData/");
    EXPECT_EQ(GameLevelData::s_CurrentChapter, 10);
    EXPECT_EQ(GameLevelData::s_CurrentLevel, 4);
}

TEST_F(LevelDataTest, InitialLevelLoadsFromWorldTenLevelFourData) {
    writeLevel(10, 4, ".data", compress(kAppleLevel, Packing::Zlib));
    GameLevelData::s_CurrentChapter = 10;
    GameLevelData::s_CurrentLevel = 4;
    std::vector<PropMap> list;
    EXPECT_TRUE(GameLevelData::Init(list));
    EXPECT_EQ(list, kAppleItems);
}

// Gzip and zlib share the .data extension, so the loader has to tell them apart by their bytes.
// World 7 has only the .xml and is read with compression off.
TEST_F(LevelDataTest, ZlibGzipAndPlainGiveTheSameItems) {
    writeLevel(5, 9, ".data", compress(kAppleLevel, Packing::Gzip));
    writeLevel(6, 9, ".data", compress(kAppleLevel, Packing::Zlib));
    writeLevel(7, 9, ".xml", kAppleLevel);
    GameLevelData::s_CurrentLevel = 9;
    for (int world : {5, 6, 7}) {
        GameStatus::s_ReadDataFromZipFile = world != 7;
        GameLevelData::s_CurrentChapter = world;
        std::vector<PropMap> list;
        EXPECT_TRUE(GameLevelData::Init(list)) << world;
        EXPECT_EQ(list, kAppleItems) << world;
    }
    // A good load logs nothing at any level, since the fixture's sink keeps every line it
    // receives.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(LevelDataTest, CompressionOffReadsTheXmlBesideTheData) {
    // The same place, the other extension: the .data is never looked at.
    writeLevel(3, 3, ".data", "not a stream at all");
    writeLevel(3, 3, ".xml", kAppleLevel);
    GameStatus::s_ReadDataFromZipFile = false;
    GameLevelData::s_CurrentChapter = 3;
    GameLevelData::s_CurrentLevel = 3;
    std::vector<PropMap> list;
    EXPECT_TRUE(GameLevelData::Init(list));
    EXPECT_EQ(list, kAppleItems);
}

struct GrammarCase {
    // Becomes part of the test's name, so it has to be unique in the table and use only characters
    // GoogleTest accepts there.
    const char* name;
    std::string xml;
    std::vector<PropMap> items;
};

// How ctest and failure messages name a case.
inline void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(LevelGrammarTest, Items) {
    std::vector<PropMap> list;
    // True is expected for every row, including those with no scene or no items: well-formed XML
    // that yields an empty list is not a parse failure.
    EXPECT_TRUE(GameLevelData::ParseLevelText(GetParam().xml, list));
    EXPECT_EQ(list, GetParam().items);
}

// The search for the first GameScene or GameItemProperty goes by name, and siblings before it are
// skipped; after it, siblings count whatever they are called. So "Before" is dropped while "Other"
// and "x" are read. GameItem is matched by name throughout, with case, so "gameitem" is passed
// over. Values are kept as text, with spaces intact and entities decoded.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelGrammarTest,
    ::testing::Values(
        GrammarCase{"TwoScenesFirstSceneFirst",
                    scene(item(prop("ItemName", "A"))) +
                        scene(item(prop("ItemName", "B")) + item(prop("ItemName", "C"))),
                    {{{"ItemName", "A"}}, {{"ItemName", "B"}}, {{"ItemName", "C"}}}},
        GrammarCase{"EveryTopLevelElementAfterTheFirstSceneIsAScene",
                    "<Other>" + scene(item(prop("ItemName", "Inner")), "Nested") + "</Other>" +
                        scene(item(prop("ItemName", "A"))) + scene(item(prop("ItemName", "B")), "Whatever"),
                    {{{"ItemName", "A"}}, {{"ItemName", "B"}}}},
        GrammarCase{"EmptyItemsKeepTheirPlace",
                    scene(item("") + "<GameItem/>" + item(prop("ItemName", "A"))),
                    {{}, {}, {{"ItemName", "A"}}}},
        GrammarCase{"RepeatedNameKeepsTheLastValue",
                    scene(item(prop("x", "1") + prop("y", "2") + prop("x", "3"))),
                    {{{"x", "3"}, {"y", "2"}}}},
        GrammarCase{"PropertiesAfterTheFirstAreReadWhateverTheirName",
                    scene(item(prop("Skipped", "1", "Before") + prop("a", "1") + prop("b", "2", "Other") +
                               prop("c", "3", "x"))),
                    {{{"a", "1"}, {"b", "2"}, {"c", "3"}}}},
        GrammarCase{
            "OtherChildrenOfGameItemsAreSkipped",
            scene("<Note/>" + item(prop("ItemName", "A")) + "<gameitem/>" + item(prop("ItemName", "B"))),
            {{{"ItemName", "A"}}, {{"ItemName", "B"}}}},
        GrammarCase{"OnlyTheFirstGameItemsCounts",
                    "<GameScene><gameItems>" + item(prop("ItemName", "A")) + "</gameItems><gameItems>" +
                        item(prop("ItemName", "B")) + "</gameItems></GameScene>",
                    {{{"ItemName", "A"}}}},
        GrammarCase{"SceneWithoutItems", "<GameScene><other/></GameScene>", {}},
        GrammarCase{"NoSceneAtAll", "<Level/>", {}},
        GrammarCase{"EmptyTextsAndEntities",
                    scene(item("<GameItemProperty><property>Empty</property><value/></GameItemProperty>" +
                               prop("Text", "a &amp; b") + prop("Spaced", " 1.5 "))),
                    {{{"Empty", ""}, {"Text", "a & b"}, {"Spaced", " 1.5 "}}}},
        GrammarCase{"NonNumericValuesStayText",
                    scene(item(prop("x", "abc") + prop("Angle", "nan"))),
                    {{{"x", "abc"}, {"Angle", "nan"}}}}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

// Each case fails at a different stage, from unpacking to XML parsing, yet the caller sees the
// same three things: false, an empty list and the same log line.
TEST_F(LevelDataTest, BadFilesGiveAnEmptyListAndTheLoadersMessage) {
    const std::string zlibLevel = compress(kAppleLevel, Packing::Zlib);
    const std::string gzipLevel = compress(kAppleLevel, Packing::Gzip);
    std::string flipped = zlibLevel;
    // Flips bits halfway through the stream and leaves the header and length alone.
    flipped[flipped.size() / 2] ^= 0x5a;
    std::string badGzipCrc = gzipLevel;
    // A gzip trailer is four checksum bytes followed by four length bytes, so size - 6 is the
    // third checksum byte. The compressed text is untouched, and only comparing the checksum can
    // reveal the damage.
    badGzipCrc[badGzipCrc.size() - 6] ^= 0x01;  // inside the trailer's checksum

    // Cutting four bytes off the gzip stream removes just the length field, so all of the text is
    // still present. The empty document unpacks without trouble but holds no XML, while the empty
    // file has no stream to unpack.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "this is not compressed"},
        {"truncated zlib", zlibLevel.substr(0, zlibLevel.size() / 2)},
        {"truncated gzip", gzipLevel.substr(0, gzipLevel.size() - 4)},
        {"damaged zlib", flipped},
        {"damaged gzip checksum", badGzipCrc},
        {"header only", zlibLevel.substr(0, 2)},
        {"malformed xml", compress("<GameScene><gameItems>" + item(prop("a", "1")), Packing::Zlib)},
        {"empty document", compress("", Packing::Zlib)},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // Without this, the message from the previous case would satisfy the check for the next
        // one.
        m_log.clear();
        std::vector<PropMap> list;
        EXPECT_FALSE(loadData(c.bytes, list)) << c.name;
        EXPECT_TRUE(list.empty()) << c.name;
        EXPECT_TRUE(logged("Parse XML failed!!!!!")) << c.name;
    }
}

TEST_F(LevelDataTest, MissingFileLogsItsPathAndTheLoadersMessage) {
    // No file is written for 9-1, and the search paths hold nothing but the empty temporary
    // directory.
    GameLevelData::s_CurrentChapter = 9;
    GameLevelData::s_CurrentLevel = 1;
    std::vector<PropMap> list{{{"ItemName", "Old"}}};
    EXPECT_FALSE(GameLevelData::Init(list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(logged("Parse XML failed!!!!!"));
    bool namesTheFile = false;
    // The path is looked for inside the lines, because the text around it is not fixed here.
    for (const std::string& l : m_log) namesTheFile |= l.find("GameData/9/9-1.data") != std::string::npos;
    EXPECT_TRUE(namesTheFile);
}

TEST_F(LevelDataTest, CompressionBombStopsAtTheCap) {
    // A few kilobytes that would inflate to 64 MiB.
    std::string bomb = compress(std::string(64u << 20, ' '), Packing::Gzip);
    // Confirms the premise: the file itself is small, so a refusal has to come from the inflated
    // size.
    ASSERT_LT(bomb.size(), 200000u);
    std::vector<PropMap> list;
    EXPECT_FALSE(loadData(bomb, list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(logged("Parse XML failed!!!!!"));
    bool namesTheCap = false;
    // Separates stopping at the cap from an ordinary failure, which ends with the same loader
    // message.
    for (const std::string& l : m_log) namesTheCap |= l.find("inflates past") != std::string::npos;
    EXPECT_TRUE(namesTheCap);
}

// The cap is inclusive: cap bytes pass and cap + 1 bytes fail.
TEST(LevelInflate, TextOfExactlyTheCapPassesOneMoreByteDoesNot) {
    const size_t cap = GameLevelData::MAX_INFLATED_SIZE;
    std::string text;
    EXPECT_TRUE(GameLevelData::InflateLevelData(compress(std::string(cap, 'a'), Packing::Zlib), text));
    EXPECT_EQ(text.size(), cap);
    std::string error;
    EXPECT_FALSE(
        GameLevelData::InflateLevelData(compress(std::string(cap + 1, 'a'), Packing::Zlib), text, &error));
    // The same string still held cap bytes from the first call, so this shows that a failure
    // clears the output.
    EXPECT_TRUE(text.empty());
    EXPECT_NE(error.find("inflates past"), std::string::npos);
}

TEST(LevelInflate, TextLongerThanTheFirstBufferInflatesWhole) {
    std::string xml;
    // Grows the text past three times the first buffer, so one buffer cannot hold it. The numbered
    // names make the items differ, so lost or repeated pieces would show in the comparison.
    for (int i = 0; xml.size() <= GameLevelData::FIRST_INFLATE_BUFFER_SIZE * 3; ++i)
        xml += item(prop("ItemName", "Stone_" + std::to_string(i)));
    xml = scene(xml);
    std::string text;
    ASSERT_TRUE(GameLevelData::InflateLevelData(compress(xml, Packing::Gzip), text));
    EXPECT_EQ(text, xml);
}

TEST_F(LevelDataTest, ShippedFixtureReadsTheSameCompressedAndPlain) {
    // Replaces the temporary directory with the source tree's fixtures; TearDown restores the
    // saved paths.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
    GameLevelData::s_CurrentChapter = 1;
    GameLevelData::s_CurrentLevel = 1;
    std::vector<PropMap> compressed, plain;
    GameStatus::s_ReadDataFromZipFile = true;
    ASSERT_TRUE(GameLevelData::Init(compressed));
    GameStatus::s_ReadDataFromZipFile = false;
    ASSERT_TRUE(GameLevelData::Init(plain));
    EXPECT_EQ(compressed, plain);
    // Fatal, because the next checks index into the list. They also pin the file order, with the
    // star setting in item 0 and the apple in item 1.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1].at("ItemName"), "Apple_1");
    EXPECT_EQ(plain[0].at("3StarRagdolls"), "2");
}

}  // namespace
