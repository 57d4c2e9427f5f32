// Reading bitmap fonts in the text .fnt format: one record per line, a tag followed by key=value
// pairs, values optionally in double quotes.

#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr double kMaxMetric = 1.0e6;  // larger numbers are damage, not fonts
// Page ids size a vector, so this limit keeps one bad id from causing a huge allocation.
constexpr unsigned kMaxPages = 256;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

struct Record {
    std::string tag;
    std::map<std::string, std::string> values;
};

bool isBlank(char c) {
    // Carriage returns count as blanks, so files with Windows line ends leave none at the end of
    // the last value.
    return c == ' ' || c == '\t' || c == '\r';
}

// Turns a line like char id=65 x=3 into the tag "char" and the pairs id and x. A blank line
// succeeds with an empty tag, which parse() passes over. On failure `out` may be partly filled.
bool splitRecord(const std::string& line, Record& out, std::string& error) {
    size_t i = 0, n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    size_t start = i;
    while (i < n && !isBlank(line[i])) ++i;
    out.tag = line.substr(start, i - start);
    out.values.clear();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) return true;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && !isBlank(line[i])) ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // The equals sign must follow the key directly, so "id =5" is refused.
        if (i >= n || line[i] != '=') {
            error = "\"" + key + "\" has no value";
            return false;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // Quoted values may contain blanks and equals signs. There are no escapes: the next
            // quote ends the value.
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated quoted value of \"" + key + "\"";
                return false;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // "id=" gives an empty value, which number() later refuses.
            size_t valueStart = i;
            while (i < n && !isBlank(line[i])) ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // If a key appears twice in a line, the last value wins.
        out.values[key] = value;
    }
}

// A metric: a finite number of sensible size. Missing keys give `fallback` unless required.
bool number(const Record& r, const char* key, bool required, double fallback, double& out,
            std::string& error) {
    auto it = r.values.find(key);
    if (it == r.values.end()) {
        if (required) {
            error = std::string("\"") + r.tag + "\" without \"" + key + "\"";
            return false;
        }
        out = fallback;
        return true;
    }
    const char* text = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // The whole text must be a number: an empty value leaves end at text, and "12px" leaves end at
    // the p. strtod also accepts "inf" and "nan" and turns overflow into infinity, so the result
    // is checked as well.
    if (end == text || *end != '\0' || !std::isfinite(v) || std::fabs(v) > kMaxMetric) {
        error = std::string("\"") + key + "\" is not a sensible number (\"" + it->second + "\")";
        return false;
    }
    out = v;
    return true;
}

std::string folderOf(const std::string& path) {
    // The slash is kept so that a file name can be appended: "fonts/a.fnt" gives "fonts/", and
    // "a.fnt" gives an empty string.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Fonts by the path they were asked for. A null entry stands for a font that failed to load.
std::map<std::string, std::shared_ptr<const BMFont>>& cache() {
    static std::map<std::string, std::shared_ptr<const BMFont>> fonts;
    return fonts;
}

}  // namespace

// Fills the font from the text and checks it, without loading pictures. On false, `error` says why
// and the font may be half filled, so it must be thrown away, as load() does.
bool BMFont::parse(const std::string& text, std::string& error) {
    *this = BMFont();
    if (text.compare(0, 3, "BMF") == 0) {
        error = "binary font files are not read, only the text format";
        return false;
    }
    bool haveCommon = false;
    size_t lineStart = 0;
    int lineNumber = 0;
    Record record;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        // The last line may lack its line end.
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;

        std::string why;
        // Adds the line number and returns false, so a caller can report and leave in one
        // statement.
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        };
        if (line.find('\0') != std::string::npos) return fail("binary data");
        if (!splitRecord(line, record, why)) return fail(why);
        const std::string& tag = record.tag;
        if (tag == "common") {
            double lineHeight = 0, base = 0;
            if (!number(record, "lineHeight", true, 0, lineHeight, why) ||
                !number(record, "base", false, 0, base, why))
                return fail(why);
            // The limit in number() allows zero and negative values, so the sign is checked here.
            if (lineHeight <= 0) return fail("the line height is not positive");
            m_lineHeight = float(lineHeight);
            m_base = float(base);
            haveCommon = true;
        } else if (tag == "page") {
            double id = 0;
            if (!number(record, "id", true, 0, id, why)) return fail(why);
            auto file = record.values.find("file");
            if (file == record.values.end() || file->second.empty()) return fail("a page without a file");
            // Checked while still a double, since converting a negative or oversized one to size_t
            // would be undefined. The floor test refuses fractions such as 1.5.
            if (id < 0 || id >= kMaxPages || id != std::floor(id)) return fail("bad page id");
            size_t index = size_t(id);
            // Pages may come in any order: if id 2 is read first, entries 0 and 1 stay empty until
            // their own lines fill them.
            if (m_pageFiles.size() <= index) m_pageFiles.resize(index + 1);
            m_pageFiles[index] = file->second;
        } else if (tag == "char") {
            double id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, xa = 0, page = 0;
            if (!number(record, "id", true, 0, id, why) || !number(record, "x", true, 0, x, why) ||
                !number(record, "y", true, 0, y, why) || !number(record, "width", true, 0, w, why) ||
                !number(record, "height", true, 0, h, why) || !number(record, "xoffset", false, 0, xo, why) ||
                !number(record, "yoffset", false, 0, yo, why) ||
                !number(record, "xadvance", false, 0, xa, why) ||
                !number(record, "page", false, 0, page, why)) {
                return fail(why);
            }
            // The range is checked before the conversion to uint32_t, which is then exact.
            if (id < 0 || id > kMaxCodePoint || id != std::floor(id)) return fail("bad character id");
            if (x < 0 || y < 0 || w < 0 || h < 0) return fail("a glyph with a negative rectangle");
            if (page < 0 || page >= kMaxPages || page != std::floor(page)) return fail("bad page of a glyph");
            BMFontGlyph glyph;
            glyph.id = uint32_t(id);
            glyph.rect = Rect(float(x), float(y), float(w), float(h));
            glyph.xOffset = float(xo);
            glyph.yOffset = float(yo);
            glyph.xAdvance = float(xa);
            glyph.page = unsigned(page);
            // A character listed twice keeps its last glyph.
            m_glyphs[glyph.id] = glyph;
        } else if (tag == "kerning") {
            double first = 0, second = 0, amount = 0;
            if (!number(record, "first", true, 0, first, why) ||
                !number(record, "second", true, 0, second, why) ||
                !number(record, "amount", true, 0, amount, why)) {
                return fail(why);
            }
            if (first < 0 || second < 0 || first > kMaxCodePoint || second > kMaxCodePoint)
                return fail("bad kerning pair");
            // The pair is packed into one key, the first character in the upper 32 bits and the
            // second in the lower. The order matters: 65 then 86 is a different key from 86 then
            // 65.
            m_kernings[(uint64_t(first) << 32) | uint64_t(second)] = float(amount);
        }
        // "info", "chars", "kernings" and unknown records carry nothing the layout needs.
    }
    if (!haveCommon) {
        error = "no \"common\" line with the line height";
        return false;
    }
    if (m_pageFiles.empty()) {
        error = "no page picture";
        return false;
    }
    // Done after the last line because a char line may come before the line of its page.
    // loadPages() relies on this check when it looks up the page of a glyph.
    for (const auto& entry : m_glyphs) {
        if (entry.second.page >= m_pageFiles.size() || m_pageFiles[entry.second.page].empty()) {
            error = "character " + std::to_string(entry.first) + " is on a page that is not listed";
            return false;
        }
    }
    return true;
}

// Needs a font that parse() accepted. Page names are taken relative to the folder of the .fnt file
// unless they begin with a slash.
bool BMFont::loadPages(const std::string& fntFile, std::string& error) {
    m_pages.assign(m_pageFiles.size(), RefPtr<Texture2D>());
    const std::string folder = folderOf(fntFile);
    for (size_t i = 0; i < m_pageFiles.size(); ++i) {
        // A gap in the page ids keeps a null texture; parse() has made sure that no glyph uses it.
        if (m_pageFiles[i].empty()) continue;
        std::string path = m_pageFiles[i][0] == '/' ? m_pageFiles[i] : folder + m_pageFiles[i];
        m_pages[i].reset(TextureCache::getInstance()->addImage(path));
        if (!m_pages[i]) {
            error = "its page picture " + path + " cannot be loaded";
            return false;
        }
    }
    for (const auto& entry : m_glyphs) {
        const BMFontGlyph& g = entry.second;
        // Not null here: the page has a file name, and a picture that failed to load has already
        // ended the function.
        Texture2D* page = m_pages[g.page].get();
        // Glyph rectangles are in pixels of the picture. One that ends exactly at the edge still
        // fits.
        if (g.rect.getMaxX() > float(page->getPixelsWide()) ||
            g.rect.getMaxY() > float(page->getPixelsHigh())) {
            error = "character " + std::to_string(g.id) + " lies outside its page picture";
            return false;
        }
    }
    return true;
}

std::shared_ptr<const BMFont> BMFont::load(const std::string& fntFile) {
    auto& fonts = cache();
    auto it = fonts.find(fntFile);
    // May be null, for a font that failed before.
    if (it != fonts.end()) return it->second;

    std::shared_ptr<BMFont> font;
    std::string text;
    if (!FileUtils::getInstance()->getFileData(fntFile, text)) {
        logError("bitmap font %s not found; its labels stay empty", fntFile.c_str());
    } else {
        font = std::make_shared<BMFont>();
        std::string error;
        // The pages are loaded after a successful parse, so `error` holds the first problem found.
        if (!font->parse(text, error) || !font->loadPages(fntFile, error)) {
            logError("bitmap font %s is damaged (%s); its labels stay empty", fntFile.c_str(), error.c_str());
            font.reset();
        }
    }
    // Failures are remembered too, so a broken font is reported once, not once per label.
    fonts[fntFile] = font;
    // Null on failure, so callers must check before they use the font.
    return font;
}

void BMFont::purgeCache() {
    // Fonts still held through a shared_ptr elsewhere live on. Remembered failures are forgotten
    // too, so the next load() tries the file again.
    cache().clear();
}

// The pointer leads into the font's own map, so it must not outlive the font.
const BMFontGlyph* BMFont::glyph(uint32_t id) const {
    auto it = m_glyphs.find(id);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float BMFont::kerning(uint32_t first, uint32_t second) const {
    // Saves the lookup for each pair of characters in fonts without kerning.
    if (m_kernings.empty()) return 0.f;
    auto it = m_kernings.find((uint64_t(first) << 32) | uint64_t(second));
    return it == m_kernings.end() ? 0.f : it->second;
}

Texture2D* BMFont::getPageTexture(unsigned page) const {
    // Null for a page number past the end and for a gap in the page ids.
    return page < m_pages.size() ? m_pages[page].get() : nullptr;
}

}  // namespace engine
