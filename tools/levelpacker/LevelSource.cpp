/*
 * Turns level source text into an ordered item list, and that list into XML and a zlib stream. A
 * parse first joins the lines of a file into entries, then works through the entries in order,
 * expanding templates and descending into includes as it meets them. One Parser serves the whole
 * parse, so its templates, item list and stack of open files are shared by the level and its
 * includes. Order matters: a template must be defined before its use, and an item can be amended
 * after the include that brought it has been read.
 */
#include "LevelSource.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Plist.h"

namespace levelpacker {

namespace {

// An item, define or include with the words of its indented lines already joined on. `line` is
// that of the first line, so an error in a continuation is reported where the entry starts.
struct Pending {
    std::vector<std::string> words;
    int line = 0;
};

// Replaces in place to keep the key order stable: setting x=3 on "x=0 y=5" gives "x=3 y=5", and a
// new key goes to the end.
void Set(std::vector<std::pair<std::string, std::string>>& props, const std::string& key,
         const std::string& value) {
    for (auto& p : props)
        if (p.first == key) {
            p.second = value;
            return;
        }
    props.emplace_back(key, value);
}

// Splits a line into words at spaces and tabs; double quotes keep spaces inside a word.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
    std::string word;
    // `any` tells an empty quoted word from no word at all: "" yields an empty word, while a run
    // of spaces yields nothing. Quotes may open inside a word, so Text="two words" becomes the
    // single word Text=two words.
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // The carriage return tested below counts as a space, so files with Windows line ends
            // parse alike.
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    if (any) words.push_back(word);
    return true;
}

using Properties = std::vector<std::pair<std::string, std::string>>;

// Includes deeper than this are a loop or a mistake.
const int MAX_INCLUDE_DEPTH = 8;

// State of one parse, shared by the nested Text calls. A template from an include is thus known to
// the including file afterwards. `items` points to the caller's vector and is not owned.
struct Parser {
    std::map<std::string, Properties> templates;
    std::vector<Item>* items = nullptr;
    SourceReader reader;
    std::vector<std::string> open;  // the files being read, outermost first

    bool Text(const std::string& text, const std::string& file, std::string& error);
};

std::string Where(const std::string& file, int line) {
    return (file.empty() ? "line " : file + ":") + std::to_string(line) + ": ";
}

// Keeps the trailing slash so that a file name can be appended directly: "levels/1-2.level" gives
// "levels/", and a bare name gives an empty string.
std::string DirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Empty when an include path is one a level may use, else what is wrong with it.
std::string IncludePathProblem(const std::string& path) {
    if (path.empty()) return "\"include\" needs a file";
    if (path[0] == '/') return "\"" + path + "\": an include path is relative to the level";
    // Checks the path part by part, so "a/../b" is refused while "a..b/c" passes, since its dots
    // are not a whole part.
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        if (path.compare(from, slash - from, "..") == 0 && slash - from == 2)
            return "\"" + path + "\": an include path stays below the level's directory";
        from = slash + 1;
    }
    return std::string();
}

// Works in two passes. The first strips comments, splits words and joins continuation lines; the
// second interprets the entries and calls itself for includes. An unclosed quote near the end of a
// file is therefore reported before an unknown template near its start. On failure, `items` keeps
// what was added before the error.
bool Parser::Text(const std::string& text, const std::string& file, std::string& error) {
    std::vector<Pending> entries;
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // A "#" outside quotes starts a comment.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.erase(i);
                break;
            }
        }
        std::vector<std::string> words;
        if (!SplitWords(line, words, error)) {
            error = Where(file, number) + error;
            return false;
        }
        if (words.empty()) continue;
        // Words were found, so the line has a first character. Blank and comment lines were
        // skipped above and do not break a continuation.
        const bool continued = line[0] == ' ' || line[0] == '\t';
        if (continued) {
            if (entries.empty()) {
                error = Where(file, number) + "an indented line needs an item above it";
                return false;
            }
            entries.back().words.insert(entries.back().words.end(), words.begin(), words.end());
        } else {
            entries.push_back({words, number});
        }
        if (end == text.size()) break;
    }

    // Local to this call, so an including file may repeat an included name to amend it, while a
    // repeat within one file is refused.
    std::vector<std::string> namesHere;  // items written in this file
    for (const Pending& entry : entries) {
        const std::vector<std::string>& w = entry.words;
        auto fail = [&](const std::string& what) {
            error = Where(file, entry.line) + what;
            return false;
        };
        if (w[0] == "include") {
            if (w.size() != 2) return fail("\"include\" takes one file");
            const std::string problem = IncludePathProblem(w[1]);
            if (!problem.empty()) return fail(problem);
            // Text parsed on its own has no directory to resolve against, and its parser has no
            // reader; calling the empty reader below would throw.
            if (file.empty()) return fail("only a level file can include another");
            const std::string path = DirectoryOf(file) + w[1];
            for (const std::string& o : open)
                if (o == path) return fail("\"" + w[1] + "\" includes itself");
            // The level itself is on the stack, so with a limit of 8 it can have a chain of seven
            // includes below it.
            if (open.size() >= size_t(MAX_INCLUDE_DEPTH)) return fail("includes nest too deep");
            std::string included;
            if (!reader(path, included)) return fail("\"" + w[1] + "\" cannot be read");
            // Pushed before the nested parse so that it can detect loops and names from files
            // still being read, and popped even when it fails.
            open.push_back(path);
            const bool ok = Text(included, path, error);
            open.pop_back();
            if (!ok) return false;
            continue;
        }
        const bool define = w[0] == "define";
        size_t first = define ? 2 : 1;
        if (define && w.size() < 2) return fail("\"define\" needs a name");
        if (w[0].find('=') != std::string::npos) return fail("an item starts with its name");
        Item item;
        item.line = entry.line;
        item.file = file;
        // The name goes in first and is found later as properties[0]. Nothing can displace it,
        // because ItemName is refused as a key in items and templates alike.
        if (!define) item.properties.emplace_back("ItemName", w[0]);
        if (!define && w.size() > 1 && w[1].find('=') == std::string::npos) {
            item.properties.emplace_back("ItemType", w[1]);
            first = 2;
        }
        for (size_t i = first; i < w.size(); ++i) {
            // Splits at the first "=", so Text=a=b has the key Text and the value a=b.
            const std::string::size_type eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) return fail("\"" + w[i] + "\" is not key=value");
            const std::string key = w[i].substr(0, eq);
            const std::string value = w[i].substr(eq + 1);
            // Templates are expanded where "use" stands, so later words win. With x=0 in ground,
            // "use=ground x=5" gives 5 but "x=5 use=ground" gives 0. A define may itself use
            // earlier templates.
            if (key == "use") {
                size_t from = 0;
                while (from <= value.size()) {
                    size_t comma = value.find(',', from);
                    if (comma == std::string::npos) comma = value.size();
                    const std::string name = value.substr(from, comma - from);
                    auto t = templates.find(name);
                    if (t == templates.end()) return fail("no template \"" + name + "\"");
                    for (const auto& p : t->second) Set(item.properties, p.first, p.second);
                    from = comma + 1;
                }
                continue;
            }
            if (key == "ItemName") return fail("the name is the first word");
            Set(item.properties, key, value);
        }
        if (define) {
            // Stores a finished copy. Defining the name again affects later uses, not the items
            // already built from it.
            templates[w[1]] = item.properties;
            continue;
        }
        for (const std::string& name : namesHere)
            if (name == w[0]) return fail("\"" + w[0] + "\" is already there");
        namesHere.push_back(w[0]);
        Item* included = nullptr;
        for (Item& other : *items)
            if (other.properties[0].second == w[0]) included = &other;
        if (included != nullptr) {
            // An item whose file is still open was written by this file or by one that includes
            // it, so the name is a duplicate and not an amendment. This also refuses a second
            // include of a file with items: its path is open again when its names recur.
            for (const std::string& o : open)
                if (o == included->file)
                    return fail("\"" + w[0] + "\" is already there (" + Where(o, included->line) + "...)");
            // The item came from an include that is read by now: amend it.
            for (size_t i = 1; i < item.properties.size(); ++i)
                Set(included->properties, item.properties[i].first, item.properties[i].second);
            included->amendments.emplace_back(file, entry.line);
            continue;
        }
        items->push_back(item);
    }
    return true;
}

bool ReadFromDisk(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

bool ParseLevelSource(const std::string& text, std::vector<Item>& items, std::string& error) {
    items.clear();
    Parser parser;
    parser.items = &items;
    return parser.Text(text, std::string(), error);
}

bool ParseLevelFile(const std::string& path, std::vector<Item>& items, std::string& error,
                    const SourceReader& reader) {
    items.clear();
    Parser parser;
    parser.items = &items;
    parser.reader = reader ? reader : SourceReader(ReadFromDisk);
    std::string text;
    if (!parser.reader(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    // The level goes on the stack first, so an include that leads back to it is caught.
    parser.open.push_back(path);
    return parser.Text(text, path, error);
}

// Properties are written in stored order, with keys and values escaped, so a "&" or "<" in a text
// cannot break the document.
std::string WriteLevelXml(const std::vector<Item>& items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GameScene>\n  <gameItems>\n";
    for (const Item& item : items) {
        xml += "    <GameItem>\n      <gameItemPropertys>\n";
        for (const auto& p : item.properties)
            xml += "        <GameItemProperty><property>" + engine::escapeXml(p.first) +
                   "</property><value>" + engine::escapeXml(p.second) + "</value></GameItemProperty>\n";
        xml += "      </gameItemPropertys>\n    </GameItem>\n";
    }
    return xml + "  </gameItems>\n</GameScene>\n";
}

bool Compress(const std::string& data, std::string& out) {
    // compressBound gives the worst-case size for the buffer. compress2 then overwrites `size`
    // with the bytes really used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string packed(size, '\0');  // `out` may be `data` itself
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(size);
    out.swap(packed);
    return true;
}

bool PackLevelFile(const std::string& source, const std::string& output, std::string& error) {
    std::vector<Item> items;
    if (!ParseLevelFile(source, items, error)) return false;
    std::string data = WriteLevelXml(items);
    if (!Compress(data, data)) {
        error = source + ": compression failed";
        return false;
    }
    // The output name is touched only by the rename, so a failed write leaves an existing level as
    // it was. The inner block closes the stream first, which flushes its buffer before the file is
    // moved.
    const std::string temporary = output + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!file) {
            error = output + ": cannot be written";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        error = output + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace levelpacker
