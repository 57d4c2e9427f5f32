/*
 * Builds game art from a catalogue: single PNG images, sprite sheets with a plist, glyph strips
 * and bitmap fonts. The work runs in phases: the collect methods fingerprint an output's inputs
 * and, if it is stale, queue render tasks and a finisher; renderAll then draws the queued tasks on
 * several threads; last, the finishers pack, write and record the results one by one. Tasks are
 * shared between phases by index, and templates through one map that must stop growing before the
 * threads start. Problems gather in one error list, which is checked between phases and turns into
 * exit code 1.
 */
#include "Builder.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "Catalogue.h"
#include "Image.h"
#include "Packer.h"
#include "Template.h"
#include "engine/Plist.h"

namespace fs = std::filesystem;

namespace assetbuilder {
namespace {

// Part of every fingerprint: a rebuilt builder redraws everything (bump the number when only the
// other sources of the builder change what it writes).
const char* const kBuilderVersion = "ta2-assetbuilder 4 " __DATE__ " " __TIME__;
constexpr int kSheetPadding = 2;
// Frames that do not fit within this size make the build fail; a sheet is not split over several
// textures.
constexpr int kMaxSheetSize = 2048;

// A running 64-bit hash over a list of strings, mixed byte by byte with xor and then multiply. The
// order of the add calls matters, so an output must feed its inputs in the same order on every
// run.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    void add(const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        // Closes the string with a byte that valid UTF-8 text cannot contain, so that adding "ab"
        // then "c" gives a different input sequence from "a" then "bc".
        h ^= 0xFF;
        h *= 1099511628211ull;
    }
    // Always 16 hex digits, padded with zeros. This exact text is what the cache files hold and
    // what upToDate compares.
    std::string text() const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

// Leaves out untouched when the file cannot be opened. Binary mode keeps the bytes as they are on
// disk, so fingerprints do not depend on line-end translation.
bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Writes to a ".tmp" file beside the target and renames it over the target, so a reader sees the
// old file or the new one and not a half-written one. The directory must exist already; callers
// create it first.
bool writeFileAtomic(const fs::path& path, const std::string& data) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename. The flush is tested because a full
        // disk may show up only when the buffered bytes are written out.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << data;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// The pixels of a cairo picture surface (ARGB32, all drawing done) as an Image.
Image imageOf(cairo_surface_t* surface) {
    // Cairo may still hold pending drawing, so the surface has to be flushed before its bytes are
    // read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    Image image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the stride and may pad its rows, while Image stores them back to back; hence
    // the copy row by row instead of one copy of the whole block.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < height; ++row)
        std::memcpy(&image.pixels[static_cast<size_t>(row) * width], data + static_cast<size_t>(row) * stride,
                    static_cast<size_t>(width) * 4);
    return image;
}

// Takes "#rrggbb" and gives three values from 0 to 1: "#ff8000" becomes 1.0, 128/255 = 0.502 and
// 0.0. On failure rgb may already hold the channels read before the bad one.
bool parseColour(const std::string& text, double rgb[3]) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        std::string part = text.substr(1 + 2 * i, 2);
        long v = std::strtol(part.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit; anything left over in the
        // two-character part rejects the colour.
        if (*end) return false;
        rgb[i] = v / 255.0;
    }
    return true;
}

std::string param(const Params& p, const std::string& key, const std::string& fallback) {
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
}

// One picture to draw from a template.
struct RenderTask {
    // Points into the catalogue or into m_atlasPictures, both of which outlive the task.
    const Picture* picture = nullptr;
    Params params;
    std::string templ;
    int width = 0, height = 0;
    std::string where;
    Image result;
    // Empty when the picture was drawn. A worker thread fills it and the finisher reads it after
    // the threads are joined, so workers need not touch the shared error list.
    std::string error;
};

// Holds the state of one build. It is meant for a single run: the task list, finishers and
// counters are filled once and not cleared.
class Build {
public:
    // Keeps a reference to the options, so they must outlive this object.
    explicit Build(const BuildOptions& opt) : m_opt(opt) {}

    int run() {
        std::vector<std::string> errors;
        std::error_code ec;
        // Loads the .svg files of the art directory up front, keyed by bare file name. With the
        // error code passed in, a directory that cannot be opened gives an empty loop rather than
        // an exception; the pictures that need templates then report them as unreadable.
        for (const auto& entry : fs::directory_iterator(m_opt.artDir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
            std::string text;
            if (readFile(entry.path(), text)) m_templates.emplace(entry.path().filename().string(), text);
        }
        if (!loadCatalogue(m_opt.catalogue, m_cat, errors)) return report(errors);
        collect();
        // Nothing has been drawn or written yet, so a bad template name or expression stops the
        // build with the old outputs intact.
        if (!m_errors.empty()) return report(m_errors);
        renderAll();
        // A finisher that fails does not stop the later ones. Their outputs are written and
        // remembered, so the next run has only the failed ones left to redo.
        for (auto& finish : m_finishers) finish();
        if (!m_errors.empty()) return report(m_errors);
        std::printf("ta2_assetbuilder: %d outputs rebuilt, %d up to date, %zu pictures drawn\n", m_rebuilt,
                    m_upToDate, m_tasks.size());
        return 0;
    }

private:
    int report(const std::vector<std::string>& errors) {
        for (const std::string& e : errors) std::fprintf(stderr, "ta2_assetbuilder: error: %s\n", e.c_str());
        return 1;
    }

    // Looks a template up and reads it on first use if the initial scan did not load it. A failure
    // is recorded under where and gives null. The returned pointer stays valid while more
    // templates are added, since std::map does not move its elements. It may insert, so it must
    // not be called from the render threads.
    const std::string* templ(const std::string& name, const std::string& where) {
        auto it = m_templates.find(name);
        if (it != m_templates.end()) return &it->second;
        std::string text;
        if (!readFile(fs::path(m_opt.artDir) / name, text)) {
            m_errors.push_back(where + ": cannot read template " + name);
            return nullptr;
        }
        return &m_templates.emplace(name, text).first->second;
    }

    void addParams(Fingerprint& fp, const Params& params) {
        for (const auto& [k, v] : params) {
            fp.add(k + "=" + v);
            // Parameters naming another template insert it: its text is an input too.
            if (v.size() > 4 && v.compare(v.size() - 4, 4, ".svg") == 0) {
                auto it = m_templates.find(v);
                // A template that is not loaded is hashed as a marker, so the fingerprint changes
                // once its text becomes available.
                fp.add(it == m_templates.end() ? std::string("(missing)") : it->second);
            }
        }
    }

    // Hashes the parameters as written in the catalogue, before expressions are resolved; the
    // results follow from them, so an up-to-date picture needs no evaluation.
    void addPicture(Fingerprint& fp, const Picture& p) {
        fp.add(p.name);
        fp.add(p.templ);
        fp.add(std::to_string(p.width) + "x" + std::to_string(p.height));
        addParams(fp, p.params);
        if (const std::string* t = templ(p.templ, p.where)) fp.add(*t);
    }

    // Flattens the output path into one file name, so "ui/menu" is kept as "ui_menu.fp" directly
    // in the cache directory.
    fs::path cacheFile(const std::string& output) const {
        std::string key = output;
        std::replace(key.begin(), key.end(), '/', '_');
        return fs::path(m_opt.cacheDir) / (key + ".fp");
    }

    // True when the output files exist and were made from the same inputs.
    bool upToDate(const std::string& output, const Fingerprint& fp, const std::vector<fs::path>& files) {
        // Without a cache directory there is nothing to compare with, so every output is redrawn.
        if (m_opt.cacheDir.empty()) return false;
        for (const fs::path& f : files)
            if (!fs::exists(f)) return false;
        std::string old;
        return readFile(cacheFile(output), old) && old == fp.text();
    }

    // Call this only after all files of the output are written, because a stored fingerprint lets
    // the next run skip it. A failed write is not reported: without a matching fingerprint the
    // output is simply redrawn next time.
    void remember(const std::string& output, const Fingerprint& fp) {
        if (m_opt.cacheDir.empty()) return;
        std::error_code ec;
        fs::create_directories(m_opt.cacheDir, ec);
        writeFileAtomic(cacheFile(output), fp.text());
    }

    fs::path out(const std::string& rel) const { return fs::path(m_opt.outDir) / rel; }
    fs::path review(const std::string& rel) const {
        std::string key = rel;
        std::replace(key.begin(), key.end(), '/', '_');
        return fs::path(m_opt.reviewDir) / (key + ".contact.png");
    }

    // Parameters written "=expression" are computed from the others (for example t=(i-1)/6 in a
    // series); they may use each other in any order as long as there is no cycle.
    Params resolve(const Params& params, const std::string& where) {
        Params out = params;
        // Each pass replaces the expressions that can be evaluated by their numbers, which may
        // unlock others in the next pass. With i=4, t "=(i-1)/6" becomes 0.5, and an expression
        // that uses t can follow. Eight passes bound the loop, so a cycle cannot hang the build.
        for (int pass = 0; pass < 8; ++pass) {
            bool pending = false;
            for (auto& [k, v] : out) {
                if (v.empty() || v[0] != '=') continue;
                double value = 0.0;
                std::string error;
                if (evaluate(v.substr(1), out, value, error))
                    v = formatNumber(value);
                else
                    pending = true;
            }
            if (!pending) return out;
        }
        // Whatever is still an expression is evaluated once more just to obtain its error text for
        // the report.
        for (auto& [k, v] : out) {
            if (v.empty() || v[0] != '=') continue;
            double value = 0.0;
            std::string error;
            if (!evaluate(v.substr(1), out, value, error))
                m_errors.push_back(where + ": " + k + ": " + error);
        }
        return out;
    }

    // Queues one picture and returns its index. Callers keep the index and not a pointer, because
    // m_tasks may move its elements as it grows. p is stored by address, so it must live until the
    // finishers have run.
    size_t task(const Picture& p, const Params& params, const std::string& where, int w, int h) {
        RenderTask t;
        t.picture = &p;
        t.params = resolve(params, where);
        t.width = w;
        t.height = h;
        t.where = where;
        if (const std::string* text = templ(p.templ, where)) t.templ = *text;
        m_tasks.push_back(std::move(t));
        return m_tasks.size() - 1;
    }

    // Runs on the main thread and must finish before renderAll, since it adds both templates and
    // tasks, which the workers read without a lock.
    void collect() {
        for (const Sheet& sheet : m_cat.sheets) collectSheet(sheet);
        for (const Picture& img : m_cat.images) collectImage(img);
        for (const Atlas& atlas : m_cat.atlases) collectAtlas(atlas);
        for (const Font& font : m_cat.fonts) collectFont(font);
    }

    void collectSheet(const Sheet& sheet) {
        Fingerprint fp;
        fp.add(kBuilderVersion);
        fp.add(sheet.path);
        for (const Picture& p : sheet.frames) addPicture(fp, p);
        std::vector<fs::path> files{out(sheet.path + ".png"), out(sheet.path + ".plist")};
        // The contact sheet counts as an output only when one is asked for, so turning reviews on
        // redraws the sheets that have none yet.
        if (!m_opt.reviewDir.empty()) files.push_back(review(sheet.path));
        if (upToDate(sheet.path, fp, files)) {
            ++m_upToDate;
            return;
        }
        std::vector<size_t> ids;
        for (const Picture& p : sheet.frames) ids.push_back(task(p, p.params, p.where, p.width, p.height));
        // The sheet is captured by reference, which holds because m_cat does not change after
        // loading. The ids and fingerprint are locals and must be copied.
        m_finishers.push_back([this, &sheet, ids, fp] { finishSheet(sheet, ids, fp); });
    }

    // The picture's name doubles as its output path, relative to the output directory.
    void collectImage(const Picture& img) {
        Fingerprint fp;
        fp.add(kBuilderVersion);
        addPicture(fp, img);
        if (upToDate(img.name, fp, {out(img.name)})) {
            ++m_upToDate;
            return;
        }
        size_t id = task(img, img.params, img.where, img.width, img.height);
        m_finishers.push_back([this, &img, id, fp] {
            RenderTask& t = m_tasks[id];
            if (!t.error.empty()) {
                m_errors.push_back(t.where + ": " + img.name + ": " + t.error);
                return;
            }
            if (writeOutput(img.name, t.result)) done(img.name, fp);
        });
    }

    void collectAtlas(const Atlas& atlas) {
        Fingerprint fp;
        fp.add(kBuilderVersion);
        fp.add(atlas.path);
        fp.add(atlas.templ);
        fp.add(std::to_string(atlas.glyphWidth) + "x" + std::to_string(atlas.glyphHeight));
        addParams(fp, atlas.params);
        if (const std::string* t = templ(atlas.templ, atlas.where)) fp.add(*t);
        std::vector<fs::path> files{out(atlas.path)};
        if (!m_opt.reviewDir.empty()) files.push_back(review(atlas.path));
        if (upToDate(atlas.path, fp, files)) {
            ++m_upToDate;
            return;
        }
        // Glyph cells share one Picture record for the template name; parameters differ per glyph.
        m_atlasPictures.push_back(std::make_unique<Picture>());
        Picture& p = *m_atlasPictures.back();
        p.name = atlas.path;
        p.templ = atlas.templ;
        p.where = atlas.where;
        std::vector<size_t> ids;
        for (size_t g = 0; g < atlas.glyphs.size(); ++g) {
            // The glyph text and its zero-based position are set on a copy of the atlas parameters
            // and replace any of the same name, so one template can draw every cell.
            Params params = atlas.params;
            params["glyph"] = atlas.glyphs[g];
            params["index"] = std::to_string(g);
            ids.push_back(task(p, params, atlas.where, atlas.glyphWidth, atlas.glyphHeight));
        }
        m_finishers.push_back([this, &atlas, ids, fp] {
            // The strip is a single row of equal cells in catalogue order, so a cell's position
            // follows from its index: with 32-pixel cells, glyph 3 starts at x = 96.
            Image row(atlas.glyphWidth * static_cast<int>(ids.size()), atlas.glyphHeight);
            for (size_t g = 0; g < ids.size(); ++g) {
                RenderTask& t = m_tasks[ids[g]];
                if (!t.error.empty()) {
                    m_errors.push_back(t.where + ": " + atlas.path + " glyph " + atlas.glyphs[g] + ": " +
                                       t.error);
                    return;
                }
                row.blit(t.result, static_cast<int>(g) * atlas.glyphWidth, 0);
            }
            if (!writeOutput(atlas.path, row)) return;
            // A maxCell above 1000 makes writeReview fit the picture to the sheet's width, which
            // suits one long strip better than a small cell.
            if (!m_opt.reviewDir.empty()) writeReview(atlas.path, {{atlas.path, &row}}, atlas.path, 5000);
            done(atlas.path, fp);
        });
    }

    // Fonts use no template and queue no task: buildFont measures, draws and writes on the main
    // thread inside the finisher. That is why parameters are hashed directly here.
    void collectFont(const Font& font) {
        Fingerprint fp;
        fp.add(kBuilderVersion);
        fp.add(font.path);
        for (const auto& [k, v] : font.params) fp.add(k + "=" + v);
        // The page image sits beside the font file: "fonts/a.fnt" gets "fonts/a.png".
        std::string page = fs::path(font.path).replace_extension(".png").string();
        std::vector<fs::path> files{out(font.path), out(page)};
        if (!m_opt.reviewDir.empty()) files.push_back(review(font.path));
        if (upToDate(font.path, fp, files)) {
            ++m_upToDate;
            return;
        }
        m_finishers.push_back([this, &font, page, fp] {
            if (buildFont(font, page)) done(font.path, fp);
        });
    }

    void done(const std::string& output, const Fingerprint& fp) {
        ++m_rebuilt;
        remember(output, fp);
        if (m_opt.verbose) std::printf("ta2_assetbuilder: wrote %s\n", output.c_str());
    }

    // Creates the parent directory as well, which the text files written afterwards beside the
    // image depend on. A failure to create it is not checked here; it surfaces as the error from
    // writePng.
    bool writeOutput(const std::string& rel, const Image& image) {
        fs::path path = out(rel);
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::string error;
        if (!writePng(path.string(), image, error)) {
            m_errors.push_back(rel + ": " + error);
            return false;
        }
        return true;
    }

    void renderAll() {
        // A job count of zero or less means one thread per hardware thread. hardware_concurrency
        // may return 0 when it does not know, so the clamp below guarantees at least one worker,
        // and at most 32.
        int jobs = m_opt.jobs > 0 ? m_opt.jobs : static_cast<int>(std::thread::hardware_concurrency());
        jobs = std::max(1, std::min(jobs, 32));
        std::atomic<size_t> next{0};
        // Gives substitute the text of templates named inside other templates. It only looks names
        // up and returns null for unknown ones; loading here would change the map while other
        // threads read it.
        TemplateSource source = [this](const std::string& name) -> const std::string* {
            auto it = m_templates.find(name);
            return it == m_templates.end() ? nullptr : &it->second;
        };
        auto worker = [&] {
            for (;;) {
                // The atomic counter hands each index to exactly one worker, so a task's result
                // and error are written by a single thread and need no lock.
                size_t i = next.fetch_add(1);
                if (i >= m_tasks.size()) return;
                RenderTask& t = m_tasks[i];
                std::string svg;
                if (!substitute(t.templ, t.params, svg, t.error, source)) continue;
                renderSvg(svg, t.width, t.height, t.result, t.error);
            }
        };
        std::vector<std::thread> threads;
        for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
        for (auto& th : threads) th.join();
    }

    // Packs the drawn frames, writes the texture and its plist, and records the sheet. One failed
    // frame drops the whole sheet, leaving the earlier files and fingerprint in place.
    void finishSheet(const Sheet& sheet, const std::vector<size_t>& ids, const Fingerprint& fp) {
        std::vector<PackItem> items(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            RenderTask& t = m_tasks[ids[i]];
            if (!t.error.empty()) {
                m_errors.push_back(t.where + ": frame " + t.picture->name + ": " + t.error);
                return;
            }
            items[i].width = t.width;
            items[i].height = t.height;
        }
        int tw = 0, th = 0;
        if (!pack(items, kSheetPadding, kMaxSheetSize, tw, th)) {
            m_errors.push_back(sheet.where + ": the frames of " + sheet.path + " do not fit on a " +
                               std::to_string(kMaxSheetSize) + " texture");
            return;
        }
        Image texture(tw, th);
        // Entry i of items, ids and the frames all mean the same frame; only the order used for
        // the plist is sorted.
        for (size_t i = 0; i < ids.size(); ++i) texture.blit(m_tasks[ids[i]].result, items[i].x, items[i].y);
        std::string textureName = fs::path(sheet.path).filename().string() + ".png";

        // Frames in name order, so the file reads the same from one build to the next.
        std::vector<size_t> order(ids.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return m_tasks[ids[a]].picture->name < m_tasks[ids[b]].picture->name;
        });
        std::ostringstream plist;
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
        for (size_t i : order) {
            const RenderTask& t = m_tasks[ids[i]];
            // Frames are stored whole and upright, so the offset is zero, rotated is false, and
            // the source rectangle and source size repeat the frame's own size.
            std::string w = std::to_string(t.width), h = std::to_string(t.height);
            plist << "        <key>" << engine::escapeXml(t.picture->name) << "</key>\n        <dict>\n"
                  << "            <key>frame</key>\n            <string>{{" << items[i].x << "," << items[i].y
                  << "},{" << w << "," << h << "}}</string>\n"
                  << "            <key>offset</key>\n            <string>{0,0}</string>\n"
                  << "            <key>rotated</key>\n            <false/>\n"
                  << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << w << "," << h
                  << "}}</string>\n"
                  << "            <key>sourceSize</key>\n            <string>{" << w << "," << h
                  << "}</string>\n        </dict>\n";
        }
        plist << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
              << "        <key>format</key>\n        <integer>2</integer>\n"
              << "        <key>realTextureFileName</key>\n        <string>" << engine::escapeXml(textureName)
              << "</string>\n"
              << "        <key>size</key>\n        <string>{" << tw << "," << th << "}</string>\n"
              << "        <key>textureFileName</key>\n        <string>" << engine::escapeXml(textureName)
              << "</string>\n    </dict>\n</dict>\n</plist>\n";

        // The texture goes first: this call creates the directory the plist needs, and a failed
        // texture leaves the old plist alone.
        if (!writeOutput(sheet.path + ".png", texture)) return;
        if (!writeFileAtomic(out(sheet.path + ".plist"), plist.str())) {
            m_errors.push_back(sheet.path + ".plist: cannot write");
            return;
        }
        if (!m_opt.reviewDir.empty()) {
            std::vector<const RenderTask*> frames;
            for (size_t i : order) frames.push_back(&m_tasks[ids[i]]);
            writeContactSheet(sheet.path, frames, tw, th);
        }
        done(sheet.path, fp);
    }

    // A contact sheet: every frame on a checkerboard with its name and size, for reviewing the art.
    struct ReviewItem {
        std::string name;
        const Image* image;
    };

    void writeContactSheet(const std::string& sheetPath, const std::vector<const RenderTask*>& frames, int tw,
                           int th) {
        std::vector<ReviewItem> items;
        for (const RenderTask* t : frames) items.push_back({t->picture->name, &t->result});
        writeReview(sheetPath, items,
                    sheetPath + "  (" + std::to_string(frames.size()) + " frames, texture " +
                        std::to_string(tw) + "x" + std::to_string(th) + ")",
                    240);
    }

    // Lays out all cells first, because the surface height must be known before drawing, then
    // paints each picture over a checkerboard with its name and size below. Cells run left to
    // right and wrap within a fixed width of 1600.
    void writeReview(const std::string& outputPath, const std::vector<ReviewItem>& frames,
                     const std::string& title, int maxCell) {
        const int label = 26, gap = 10, rowWidth = 1600;
        struct Cell {
            const ReviewItem* t;
            double scale;
            int w, h, x, y;
        };
        std::vector<Cell> cells;
        int x = gap, y = 40, rowH = 0;
        for (const ReviewItem& item : frames) {
            const ReviewItem* t = &item;
            int iw = t->image->width, ih = t->image->height;
            // Large pictures shrink to fit maxCell on their longer side: with 240, a 300 x 100
            // frame is scaled by 0.8 to 240 x 80.
            double scale = std::min(1.0, static_cast<double>(maxCell) / std::max(iw, ih));
            // Small pictures are enlarged by a whole factor, so their pixels stay even squares: a
            // longer side of 20 gives 4, 40 gives 2 and 50 gives 1.
            if (std::max(iw, ih) < 64) scale = std::min(4.0, std::floor(96.0 / std::max(iw, ih)));
            // In wide mode the width alone decides: a strip of 3160 pixels is scaled by 1580/3160
            // = 0.5, and a narrow one grows at most three times.
            if (maxCell > 1000) scale = std::min(3.0, (rowWidth - 2.0 * gap) / iw);
            // The minimum width leaves room for the caption under narrow pictures; the picture is
            // centred in the extra space later.
            int w = std::max(static_cast<int>(std::ceil(iw * scale)), 110);
            int h = static_cast<int>(std::ceil(ih * scale)) + label;
            if (x + w + gap > rowWidth) {
                x = gap;
                y += rowH + gap;
                rowH = 0;
            }
            cells.push_back({t, scale, w, h, x, y});
            x += w + gap;
            rowH = std::max(rowH, h);
        }
        int height = y + rowH + gap;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rowWidth, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, gap, 26);
        cairo_show_text(cr, title.c_str());
        cairo_set_font_size(cr, 10);
        for (const Cell& c : cells) {
            int ph = c.h - label;
            for (int cy = 0; cy < ph; cy += 8)
                for (int cx = 0; cx < c.w; cx += 8) {
                    bool dark = ((cx / 8) + (cy / 8)) % 2;
                    cairo_set_source_rgb(cr, dark ? 0.62 : 0.78, dark ? 0.62 : 0.78, dark ? 0.66 : 0.82);
                    // Squares at the right and bottom edges are cut short, so the pattern does not
                    // spill into the gap or over the label.
                    cairo_rectangle(cr, c.x + cx, c.y + cy, std::min(8, c.w - cx), std::min(8, ph - cy));
                    cairo_fill(cr);
                }
            const Image& img = *c.t->image;
            // This surface borrows the image's pixels without copying them, so the image must
            // outlive it. Cairo only reads them as a source here, which is why casting away const
            // is acceptable. Image rows have no padding, hence the stride of four bytes per pixel.
            cairo_surface_t* pic = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(img.pixels.data())),
                CAIRO_FORMAT_ARGB32, img.width, img.height, img.width * 4);
            cairo_save(cr);
            double px = c.x + (c.w - img.width * c.scale) / 2.0;
            cairo_translate(cr, px, c.y);
            cairo_scale(cr, c.scale, c.scale);
            cairo_set_source_surface(cr, pic, 0, 0);
            // Enlarged pictures keep hard pixel edges, while shrunk ones are smoothed.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     c.scale > 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pic);
            cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
            cairo_move_to(cr, c.x + 2, c.y + ph + 11);
            cairo_show_text(cr, c.t->name.c_str());
            cairo_set_source_rgb(cr, 0.7, 0.75, 0.8);
            cairo_move_to(cr, c.x + 2, c.y + ph + 23);
            std::string size = std::to_string(img.width) + " x " + std::to_string(img.height);
            cairo_show_text(cr, size.c_str());
        }
        cairo_destroy(cr);
        Image sheet = imageOf(surface);
        cairo_surface_destroy(surface);
        fs::path path = review(outputPath);
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::string error;
        if (!writePng(path.string(), sheet, error)) m_errors.push_back(error);
    }

    // A bitmap font in the text .fnt format: printable ASCII drawn with an outline, packed on one page.
    bool buildFont(const Font& font, const std::string& pageRel) {
        double size = std::atof(param(font.params, "size", "20").c_str());
        double outline = std::atof(param(font.params, "stroke", "3").c_str());
        std::string family = param(font.params, "family", "DejaVu Sans");
        bool bold = param(font.params, "weight", "bold") == "bold";
        double fill[3] = {1, 1, 1}, line[3] = {0.2, 0.13, 0.08};
        if (!parseColour(param(font.params, "fill", "#ffffff"), fill) ||
            !parseColour(param(font.params, "line", "#33210f"), line)) {
            m_errors.push_back(font.where + ": font colours must be #rrggbb");
            return false;
        }
        // Written as a negated range so that NaN is refused too, as is the 0 that atof returns for
        // text that is not a number.
        if (!(size >= 6 && size <= 128)) {
            m_errors.push_back(font.where + ": font size out of range");
            return false;
        }
        // Text can only be measured through a cairo context, and the page size is not known until
        // the glyphs are packed, so a tiny throwaway surface serves for measuring.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(scratch);
        cairo_font_options_t* fo = cairo_font_options_create();
        // With hinting off, the outlines and metrics are not snapped to the pixel grid. The same
        // setup is applied to the scratch and page contexts, so glyphs are drawn at the size they
        // were measured.
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        auto setup = [&](cairo_t* c) {
            cairo_select_font_face(c, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(c, size);
            cairo_set_font_options(c, fo);
        };
        setup(cr);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        // Room on every side for the outline plus one pixel for its soft edge: a stroke of 3 gives
        // 4.
        int pad = static_cast<int>(std::ceil(outline)) + 1;
        struct Glyph {
            int code;
            cairo_text_extents_t te;
            PackItem item;
        };
        std::vector<Glyph> glyphs;
        for (int code = 32; code <= 126; ++code) {
            char text[2] = {static_cast<char>(code), 0};
            Glyph g;
            g.code = code;
            cairo_text_extents(cr, text, &g.te);
            // Glyphs without ink, such as the space, take a 1 x 1 place in the packing. A drawn
            // glyph is wider than that because of its padding, so later code recognises blanks by
            // a width of 1.
            bool blank = g.te.width <= 0 || g.te.height <= 0;
            g.item.width = blank ? 1 : static_cast<int>(std::ceil(g.te.width)) + 2 * pad;
            g.item.height = blank ? 1 : static_cast<int>(std::ceil(g.te.height)) + 2 * pad;
            glyphs.push_back(g);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        std::vector<PackItem> items;
        for (const Glyph& g : glyphs) items.push_back(g.item);
        int pw = 0, ph = 0;
        if (!pack(items, 1, 1024, pw, ph)) {
            cairo_font_options_destroy(fo);
            m_errors.push_back(font.where + ": font page too large");
            return false;
        }
        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cr = cairo_create(page);
        setup(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // A stroke is centred on the glyph's edge and the fill later covers its inner half, so
        // twice the outline width leaves the wanted width visible outside.
        cairo_set_line_width(cr, outline * 2);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            Glyph& g = glyphs[i];
            g.item = items[i];
            if (g.item.width <= 1) continue;
            char text[2] = {static_cast<char>(g.code), 0};
            cairo_new_path(cr);
            // Moves the pen so that the ink, not the origin, starts pad pixels inside the cell.
            // With pad 4 and a y_bearing of -14, the baseline lies 18 pixels below the cell's top.
            cairo_move_to(cr, g.item.x + pad - g.te.x_bearing, g.item.y + pad - g.te.y_bearing);
            cairo_text_path(cr, text);
            cairo_set_source_rgb(cr, line[0], line[1], line[2]);
            // Stroke before fill, keeping the path between them; the other way round, the outline
            // would eat into the letter.
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // The setup lambda uses these options, so they are freed only after the page has been set
        // up; the early return above frees them itself.
        cairo_font_options_destroy(fo);
        Image pageImage = imageOf(page);
        cairo_surface_destroy(page);

        int lineHeight = static_cast<int>(std::lround(fe.ascent + fe.descent)) + 2;
        // One pixel is added above the rounded ascent, and lineHeight adds two in all. An ascent
        // of 18.6 and a descent of 4.7 give base 20 and lineHeight 25.
        int base = static_cast<int>(std::lround(fe.ascent)) + 1;
        std::ostringstream fnt;
        std::string face = family;
        fnt << "info face=\"" << face << "\" size=" << static_cast<int>(size) << " bold=" << (bold ? 1 : 0)
            << " italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
            << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pw << " scaleH=" << ph
            << " pages=1 packed=0\n"
            << "page id=0 file=\"" << fs::path(pageRel).filename().string() << "\"\n"
            << "chars count=" << glyphs.size() << "\n";
        for (const Glyph& g : glyphs) {
            bool blank = g.item.width <= 1;
            // The offsets undo the padding so that text still lines up on the pen position and
            // baseline. With pad 4 and base 20, an x_bearing of 1.3 gives 1 - 4 = -3, and a
            // y_bearing of -14.2 gives 20 - 15 - 4 = 1.
            int xoff = blank ? 0 : static_cast<int>(std::floor(g.te.x_bearing)) - pad;
            int yoff = blank ? 0 : base + static_cast<int>(std::floor(g.te.y_bearing)) - pad;
            int adv = static_cast<int>(std::lround(g.te.x_advance)) + 1;
            // Blank glyphs are listed with an empty rectangle but keep their advance, so a space
            // still moves the pen.
            fnt << "char id=" << g.code << " x=" << (blank ? 0 : g.item.x) << " y=" << (blank ? 0 : g.item.y)
                << " width=" << (blank ? 0 : g.item.width) << " height=" << (blank ? 0 : g.item.height)
                << " xoffset=" << xoff << " yoffset=" << yoff << " xadvance=" << adv << " page=0 chnl=15\n";
        }
        fnt << "kernings count=0\n";
        // The page is written before the text file that names it, and this call also creates the
        // directory that file goes into.
        if (!writeOutput(pageRel, pageImage)) return false;
        if (!m_opt.reviewDir.empty()) writeReview(font.path, {{pageRel, &pageImage}}, font.path, 5000);
        if (!writeFileAtomic(out(font.path), fnt.str())) {
            m_errors.push_back(font.path + ": cannot write");
            return false;
        }
        return true;
    }

    const BuildOptions& m_opt;
    Catalogue m_cat;
    std::map<std::string, std::string> m_templates;
    // Filled by the collect methods only; its size must not change while the workers run.
    std::vector<RenderTask> m_tasks;
    // Held through unique_ptr so that the addresses stored in tasks stay valid as this vector
    // grows.
    std::vector<std::unique_ptr<Picture>> m_atlasPictures;
    // Run in the order they were queued, on the main thread, so they may use the error list and
    // counters without a lock.
    std::vector<std::function<void()>> m_finishers;
    std::vector<std::string> m_errors;
    int m_rebuilt = 0;
    int m_upToDate = 0;
};

}  // namespace

// Returns 0 when every output is built or up to date, and 1 after printing the errors to stderr.
int runBuild(const BuildOptions& options) {
    Build build(options);
    return build.run();
}

}  // namespace assetbuilder
