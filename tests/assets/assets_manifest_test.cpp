// Checks the built asset tree against what the game asks for: the names written in the game's
// sources, the names it builds from a base and a number (assets/manifest.txt), the sizes it relies
// on, and the integrity of every sprite sheet, atlas, font and string table.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Plist.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = TA2_ASSET_DIR;
const fs::path kSource = TA2_SOURCE_DIR;

// A file that cannot be opened gives an empty string rather than an error, so callers test the
// content. Binary mode keeps the PNG bytes unchanged on every platform.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads the size straight from the PNG header without decoding the picture. On false w and h keep
// the caller's values.
bool pngSize(const fs::path& p, int& w, int& h) {
    std::string data = readAll(p);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 24 || std::memcmp(data.data(), sig, 8) != 0) return false;
    // PNG numbers are big-endian: bytes 0, 0, 2, 0 give 512. The unsigned view keeps bytes above
    // 127 from turning negative.
    auto be = [&](size_t o) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(data.data()) + o;
        return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    };
    w = be(16);
    h = be(20);
    return true;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Takes the sheet's text form, such as {{2,4},{30,40}} for x 2, y 4, width 30, height 40. A failed
// read can leave some fields filled, so the rectangle counts only on true.
bool parseRect(const std::string& s, Rect& r) {
    return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

// Every frame of every sheet in the asset tree, by name, with the sheet that holds it.
struct Frames {
    std::map<std::string, std::pair<std::string, Rect>> byName;
    // Findings are kept as text because the scan runs once for several tests;
    // EverySheetReadsCleanly turns them into failures.
    std::vector<std::string> problems;
};

// The scan runs on the first call and its result is kept for the rest of the run. A bad sheet or
// frame adds a problem and is passed over, so one bad entry does not hide the others.
const Frames& allFrames() {
    static Frames frames = [] {
        Frames f;
        for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
            if (entry.path().extension() != ".plist") continue;
            std::string rel = fs::relative(entry.path(), kAssets).generic_string();
            engine::PlistValue root;
            std::string error;
            if (!engine::parsePlist(readAll(entry.path()), root, &error)) {
                f.problems.push_back(rel + ": " + error);
                continue;
            }
            const engine::PlistValue* dict = root.find("frames");
            const engine::PlistValue* meta = root.find("metadata");
            if (!dict || !dict->isDict() || !meta) {
                f.problems.push_back(rel + ": no frames dictionary or metadata");
                continue;
            }
            const engine::PlistValue* tex = meta->find("textureFileName");
            // The texture name is relative to the sheet's own folder. Without a name this is just
            // the folder, and the !tex test below stops before it is read.
            fs::path texture = entry.path().parent_path() / (tex ? tex->asString() : "");
            int tw = 0, th = 0;
            if (!tex || !pngSize(texture, tw, th)) {
                f.problems.push_back(rel + ": texture missing or not a PNG");
                continue;
            }
            for (const auto& [name, value] : dict->dict()) {
                Rect r;
                const engine::PlistValue* frame = value.find("frame");
                // The frame must have an area and end within the texture: in a 128 pixel wide
                // picture x 100 with width 28 fits, width 29 does not. The null test comes first
                // because the text is read from frame.
                if (!frame || !parseRect(frame->asString(), r) || r.w <= 0 || r.h <= 0 || r.x < 0 ||
                    r.y < 0 || r.x + r.w > tw || r.y + r.h > th) {
                    f.problems.push_back(rel + ": frame " + name + " lies outside its texture");
                    continue;
                }
                // Frame names must be unique over all sheets. emplace leaves the first entry in
                // place, so later tests see the sheet found first.
                if (!f.byName.emplace(name, std::make_pair(rel, r)).second)
                    f.problems.push_back(rel + ": frame " + name + " is also in another sheet");
            }
        }
        return f;
    }();
    return frames;
}

// Expands "Name_%d.png" over a range written "A..B".
std::vector<std::string> expand(const std::string& pattern, const std::string& range) {
    // Star_%d.png with 1..3 gives Star_1.png, Star_2.png and Star_3.png. A name without %d, or a
    // range that does not parse, comes back as it is.
    int from = 0, to = 0;
    if (pattern.find("%d") == std::string::npos || std::sscanf(range.c_str(), "%d..%d", &from, &to) != 2)
        return {pattern};
    std::vector<std::string> out;
    // Both ends are included; a range written backwards gives no names.
    for (int i = from; i <= to; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
        out.push_back(buf);
    }
    return out;
}

// Source text without its comments, so that examples in comments are not taken for asset names.
std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // While either flag is set, slashes are ordinary text, so a path containing // inside a string
    // survives.
    bool inString = false, inChar = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString || inChar) {
            out += c;
            // The character after a backslash is copied along with it, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if ((inString && c == '"') || (inChar && c == '\''))
                inString = inChar = false;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            // Lands on the closing slash, which the loop's ++i steps over. A comment that is never
            // closed swallows the rest of the text.
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else {
            if (c == '"') inString = true;
            if (c == '\'') inChar = true;
            out += c;
        }
    }
    return out;
}

bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2;
}

TEST(AssetManifest, EverySheetReadsCleanly) {
    const Frames& frames = allFrames();
    for (const std::string& p : frames.problems) ADD_FAILURE() << p;
    // Keeps an empty or half-built tree, which has no problems to report, from passing.
    EXPECT_GT(frames.byName.size(), 400u);
}

// A manifest line is a kind (frame, file or atlas), a name, then an optional range and size, as
// in: frame Star_%d.png 1..3 40x40. Blank lines, # lines and lines with under two words are
// skipped.
TEST(AssetManifest, ListedNamesExistWithTheirSizes) {
    const Frames& frames = allFrames();
    std::ifstream in(kSource / "assets" / "manifest.txt");
    ASSERT_TRUE(in) << "assets/manifest.txt missing";
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<std::string> t;
        for (std::string w; ss >> w;) t.push_back(w);
        if (t.size() < 2) continue;
        std::string range, size;
        // Range and size may come in either order, as the two dots tell them apart.
        for (size_t i = 2; i < t.size(); ++i) (t[i].find("..") != std::string::npos ? range : size) = t[i];
        int ew = 0, eh = 0;
        bool sized = parseSize(size, ew, eh);
        for (const std::string& name : expand(t[1], range)) {
            ++checked;
            if (t[0] == "frame") {
                auto it = frames.byName.find(name);
                if (it == frames.byName.end()) {
                    ADD_FAILURE() << "frame " << name << " is in no sheet";
                } else if (sized) {
                    EXPECT_EQ(it->second.second.w, ew) << name;
                    EXPECT_EQ(it->second.second.h, eh) << name;
                }
            } else if (t[0] == "file") {
                fs::path p = kAssets / name;
                EXPECT_TRUE(fs::is_regular_file(p) && fs::file_size(p) > 0) << "file " << name << " missing";
                int w = 0, h = 0;
                if (sized && pngSize(p, w, h)) {
                    EXPECT_TRUE(w == ew && h == eh) << name << " is " << w << "x" << h;
                }
            } else if (t[0] == "atlas") {
                // For an atlas the size is that of one glyph cell: the picture is a single row, eh
                // high, of at least 12 cells. At 20 pixels a cell it must be 240 wide or more, in
                // steps of 20.
                int w = 0, h = 0;
                ASSERT_TRUE(pngSize(kAssets / name, w, h)) << "atlas " << name << " missing";
                EXPECT_EQ(h, eh) << name;
                EXPECT_EQ(w % ew, 0) << name << " width is not a whole number of glyphs";
                EXPECT_GE(w / ew, 12) << name << " lacks glyphs";
            }
        }
    }
    EXPECT_GT(checked, 300);
}

// Every asset-like name written in the game's sources: a path must exist as a file, a picture name
// as a sprite frame (item pictures are given as paths whose last segment is the frame name).
TEST(AssetManifest, NamesInTheGameSourcesExist) {
    const Frames& frames = allFrames();
    fs::path classes = kSource / "Classes";
    if (!fs::exists(classes)) GTEST_SKIP() << "no game sources yet";
    // Matches a whole quoted literal and captures it without the quotes. Names with % or spaces do
    // not match, so names built at run time are left to the manifest.
    std::regex literal(R"re("([A-Za-z0-9_./\\-]+\.(png|plist|ogg|fnt|jpg))")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = withoutComments(readAll(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    for (std::string name : names) {
        std::replace(name.begin(), name.end(), '\\', '/');
        std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        if (base.size() <= 4 || base[0] == '.') continue;  // a bare extension such as ".png"
        bool isFile = fs::is_regular_file(kAssets / name);
        // Ragdoll part pictures are looked up by their last two segments.
        std::string lastTwo = name;
        // Body/Red/Arm.png becomes Red/Arm.png; a name with one slash or none stays whole.
        size_t cut = name.rfind('/');
        if (cut != std::string::npos && cut > 0) {
            size_t before = name.rfind('/', cut - 1);
            lastTwo = before == std::string::npos ? name : name.substr(before + 1);
        }
        bool isFrame = frames.byName.count(base) || frames.byName.count(lastTwo);
        if (name.rfind("Sounds/", 0) == 0 || name.rfind("Font/", 0) == 0 ||
            (base.size() > 6 && base.compare(base.size() - 6, 6, ".plist") == 0)) {
            EXPECT_TRUE(isFile) << "the game names " << name << " but the file is missing";
        } else if (lastTwo.find("Head.png") != std::string::npos) {
            // Heads are numbered from 1 to 5 at run time; the manifest checks them.
        } else {
            EXPECT_TRUE(isFile || isFrame) << "the game names " << name << " but no file or frame has it";
        }
    }
}

TEST(AssetManifest, StringTablesShareTheirKeys) {
    std::vector<std::set<std::string>> keys;
    for (const char* dir : {"Resources.en", "Resources.ko", "Resources.zh"}) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((kAssets / dir / "strings.xml").string().c_str()), tinyxml2::XML_SUCCESS)
            << dir;
        std::set<std::string> k;
        // The entries are siblings at the top level of the document and the element name is the
        // key.
        for (auto* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
            EXPECT_TRUE(k.insert(e->Name()).second) << dir << " repeats " << e->Name();
            EXPECT_TRUE(e->GetText() && *e->GetText()) << dir << " " << e->Name() << " is empty";
        }
        keys.push_back(k);
    }
    // Three empty tables would agree with each other, so the first must hold something.
    EXPECT_FALSE(keys[0].empty());
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(keys[0], keys[2]);
}

TEST(AssetManifest, FontPageAndGlyphsAreConsistent) {
    std::string fnt = readAll(kAssets / "Font" / "20THFONT.fnt");
    ASSERT_FALSE(fnt.empty());
    int pw = 0, ph = 0, count = 0;
    ASSERT_TRUE(pngSize(kAssets / "Font" / "20THFONT.png", pw, ph));
    std::istringstream in(fnt);
    std::string line;
    std::set<int> ids;
    while (std::getline(in, line)) {
        int id, x, y, w, h;
        // Header and page lines do not fit the pattern and are skipped. A space in the format
        // accepts a run of blanks, so padded columns read too.
        if (std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h) != 5)
            continue;
        ++count;
        ids.insert(id);
        EXPECT_LE(x + w, pw) << "glyph " << id;
        EXPECT_LE(y + h, ph) << "glyph " << id;
    }
    // Codes 32 to 126 are 95 characters. The exact count together with the loop below rules out
    // repeated and extra glyphs.
    EXPECT_EQ(count, 95);
    for (int c = 32; c <= 126; ++c) EXPECT_TRUE(ids.count(c)) << "glyph " << c << " missing";
    EXPECT_NE(fnt.find("page id=0 file=\"20THFONT.png\""), std::string::npos);
}

}  // namespace
