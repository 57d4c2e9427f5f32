/*
 * Parses the line-based catalogue into pictures, sheets, atlases and fonts, then checks the whole
 * result for clashes. loadCatalogue runs one Reader over the top file; read splits each line into
 * words, and statement acts on them, calling read again for an include. The current defaults and
 * the current sheet are state shared across lines, so the order of statements matters. Problems
 * are collected in one list and reading goes on, so a single run reports as many as it can.
 */
#include "Catalogue.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace assetbuilder {
namespace {

// Parser state for one load. Defaults are restored when a file ends, but the current sheet is not:
// a sheet started in an included file stays current for frames that follow the include.
struct Reader {
    Catalogue& cat;
    std::vector<std::string>& errors;
    Params defaults;
    Sheet* sheet = nullptr;
    std::set<std::string> active;  // include chain, to refuse loops

    void error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }

    // Turns each "%20" into a space, since words are split at whitespace before this runs. Any
    // other '%' passes through unchanged.
    static std::string unescape(const std::string& v) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v.compare(i, 3, "%20") == 0) {
                out += ' ';
                i += 2;
            } else {
                out += v[i];
            }
        }
        return out;
    }

    // The positions stoi reports must cover both halves, which rejects trailing junk: "64x32"
    // consumes 2 and 2 characters and passes, "64x32px" consumes 2 of 4 and fails. An empty or
    // out-of-range number makes stoi throw, which also counts as a bad size. Each side must be 1
    // to 4096.
    static bool parseSize(const std::string& text, int& w, int& h) {
        size_t x = text.find('x');
        if (x == std::string::npos) return false;
        try {
            size_t a = 0, b = 0;
            w = std::stoi(text.substr(0, x), &a);
            h = std::stoi(text.substr(x + 1), &b);
            return a == x && b == text.size() - x - 1 && w > 0 && h > 0 && w <= 4096 && h <= 4096;
        } catch (...) {
            return false;
        }
    }

    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c"; an empty value is
    // accepted, an empty key is not. A bad word is reported and skipped while the remaining ones
    // are still stored, overwriting earlier values of the same key.
    bool parseParams(const std::vector<std::string>& tokens, size_t from, Params& params,
                     const std::string& where) {
        bool ok = true;
        for (size_t i = from; i < tokens.size(); ++i) {
            size_t eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                error(where, "expected key=value, found '" + tokens[i] + "'");
                ok = false;
                continue;
            }
            params[tokens[i].substr(0, eq)] = unescape(tokens[i].substr(eq + 1));
        }
        return ok;
    }

    // Builds the part shared by frames, series and images. The ok flag is overwritten, not
    // accumulated, and when it comes back false the errors are already recorded, so callers only
    // need to drop the picture.
    Picture picture(const std::string& name, const std::string& templ, const std::string& size,
                    const std::vector<std::string>& tokens, size_t paramsFrom, const std::string& where,
                    bool& ok) {
        Picture p;
        p.name = name;
        p.templ = templ;
        p.where = where;
        ok = parseSize(size, p.width, p.height);
        if (!ok) error(where, "bad size '" + size + "' (expected WxH)");
        p.params = defaults;
        if (!parseParams(tokens, paramsFrom, p.params, where)) ok = false;
        // Written after the defaults and the entry's own parameters, so W and H always match the
        // parsed size.
        p.params["W"] = std::to_string(p.width);
        p.params["H"] = std::to_string(p.height);
        return p;
    }

    void read(const std::filesystem::path& file) {
        // Resolves "..", links and relative spellings, so that a loop is caught even when the same
        // file is named in different ways.
        std::string key = std::filesystem::weakly_canonical(file).string();
        if (active.count(key)) {
            error(file.string(), "include loop");
            return;
        }
        std::ifstream in(file);
        if (!in) {
            error(file.string(), "cannot read the catalogue file");
            return;
        }
        active.insert(key);
        cat.files.push_back(file.string());
        // Defaults set in a file end with it: an included file cannot change its includer's palette.
        Params saved = defaults;
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // A comment starts at a '#' that begins a word; "#rrggbb" after '=' is a colour.
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                    line.erase(i);
                    break;
                }
            }
            std::istringstream ss(line);
            std::vector<std::string> t;
            // Splitting on any whitespace drops indentation, tabs and the '\r' of Windows line
            // endings.
            for (std::string w; ss >> w;) t.push_back(w);
            if (t.empty()) continue;
            std::string where = file.filename().string() + ":" + std::to_string(lineNo);
            statement(t, where, file);
        }
        // Only files still being read count as a loop, so the same file may be included again
        // later, once this reading has ended.
        active.erase(key);
        defaults = saved;
    }

    // Each branch also tests the word count, so a known statement with too few words ends in the
    // last branch with the unknown ones.
    void statement(const std::vector<std::string>& t, const std::string& where,
                   const std::filesystem::path& file) {
        const std::string& op = t[0];
        bool ok = true;
        if (op == "set") {
            parseParams(t, 1, defaults, where);
        } else if (op == "include" && t.size() == 2) {
            read(file.parent_path() / t[1]);
        } else if (op == "sheet" && t.size() == 2) {
            cat.sheets.push_back(Sheet{t[1], {}, where});
            // push_back may move the sheets, so the pointer is taken again after each one. Adding
            // to cat.sheets anywhere else during reading would leave it dangling.
            sheet = &cat.sheets.back();
        } else if (op == "frame" && t.size() >= 4) {
            if (!sheet) {
                error(where, "frame outside a sheet");
                return;
            }
            Picture p = picture(t[1], t[2], t[3], t, 4, where, ok);
            if (ok) sheet->frames.push_back(p);
        } else if (op == "series" && t.size() >= 6) {
            if (!sheet) {
                error(where, "series outside a sheet");
                return;
            }
            int from = 0, to = -1;
            try {
                from = std::stoi(t[2]);
                to = std::stoi(t[3]);
            } catch (...) {
                error(where, "bad series range");
                return;
            }
            // Both ends are included, so a difference of 999 allows at most 1000 frames.
            if (t[1].find("%d") == std::string::npos || to < from || to - from > 999) {
                error(where, "a series needs a name with %d and a range from <= to");
                return;
            }
            for (int i = from; i <= to; ++i) {
                char name[256];
                std::snprintf(name, sizeof name, t[1].c_str(), i);
                Picture p = picture(name, t[4], t[5], t, 6, where, ok);
                // Stops at the first failure, because size and parameters are the same for each
                // number and would repeat the same error.
                if (!ok) return;
                // Set last, so they win over parameters of the same name. For a range of 1 to 3,
                // the second frame sees i=2, first=1 and last=3.
                p.params["i"] = std::to_string(i);
                p.params["first"] = std::to_string(from);
                p.params["last"] = std::to_string(to);
                sheet->frames.push_back(p);
            }
        } else if (op == "image" && t.size() >= 4) {
            Picture p = picture(t[1], t[2], t[3], t, 4, where, ok);
            if (ok) cat.images.push_back(p);
        } else if (op == "atlas" && t.size() >= 4) {
            Atlas a;
            a.path = t[1];
            a.templ = t[2];
            a.where = where;
            if (!parseSize(t[3], a.glyphWidth, a.glyphHeight)) {
                error(where, "bad glyph size '" + t[3] + "'");
                return;
            }
            a.params = defaults;
            parseParams(t, 4, a.params, where);
            // Looked up after merging, so the glyph list may also come from an earlier "set".
            auto g = a.params.find("glyphs");
            if (g == a.params.end() || g->second.empty()) {
                error(where, "an atlas needs glyphs=...");
                return;
            }
            std::string item;
            // "%20" is already decoded here, so glyphs=0,%20,1 yields three cells, the middle one
            // a space. A comma always separates and cannot be a glyph itself.
            std::istringstream gs(g->second);
            while (std::getline(gs, item, ',')) a.glyphs.push_back(item);
            a.params["W"] = std::to_string(a.glyphWidth);
            a.params["H"] = std::to_string(a.glyphHeight);
            cat.atlases.push_back(a);
        } else if (op == "font" && t.size() >= 2) {
            Font f;
            f.path = t[1];
            f.where = where;
            f.params = defaults;
            parseParams(t, 2, f.params, where);
            cat.fonts.push_back(f);
        } else {
            error(where, "unknown or incomplete statement '" + op + "'");
        }
    }
};

}  // namespace

// Appends to both out and errors. Success means that this call added no error, whatever the list
// held before.
bool loadCatalogue(const std::string& path, Catalogue& out, std::vector<std::string>& errors) {
    size_t before = errors.size();
    Reader reader{out, errors, {}, nullptr, {}};
    reader.read(path);
    // Frame names are the sprite-frame cache's keys: one name, one picture, across every sheet.
    std::map<std::string, std::string> seen;
    for (const Sheet& s : out.sheets) {
        if (s.frames.empty()) errors.push_back(s.where + ": sheet " + s.path + " has no frames");
        for (const Picture& p : s.frames) {
            // emplace keeps the first entry, so each later duplicate is reported against the place
            // where the name was first defined.
            auto [it, fresh] = seen.emplace(p.name, p.where);
            if (!fresh) errors.push_back(p.where + ": frame " + p.name + " already defined at " + it->second);
        }
    }
    std::set<std::string> files;
    // Compares paths exactly as written in the catalogue, across sheets, images, atlases and fonts
    // together. A sheet claims two files, so an image named like a sheet's .png is caught too.
    auto claim = [&](const std::string& f, const std::string& where) {
        if (!files.insert(f).second) errors.push_back(where + ": output " + f + " is written twice");
    };
    for (const Sheet& s : out.sheets) {
        claim(s.path + ".png", s.where);
        claim(s.path + ".plist", s.where);
    }
    for (const Picture& p : out.images) claim(p.name, p.where);
    for (const Atlas& a : out.atlases) claim(a.path, a.where);
    for (const Font& f : out.fonts) claim(f.path, f.where);
    return errors.size() == before;
}

}  // namespace assetbuilder
