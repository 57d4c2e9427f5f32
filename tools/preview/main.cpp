// ta2_preview: pictures of whole levels for review.
//   ta2_preview [options] LEVEL            one level at overview zoom into a PNG
//   ta2_preview --sheet W [options]        world W's fifteen levels on one contact sheet
//   ta2_preview --sheets [options]         a contact sheet for every world that has levels
// LEVEL is W-L (the built level) or a source W-L.level (packed afresh).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "LevelPreview.h"
#include "LevelSource.h"
#include "Replay.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/OffscreenGL.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#ifndef TA2_SOURCE_DIR
// Used when the build defines none: a path relative to the working directory, so the level sources
// are then looked for in ./assets/levels.
#define TA2_SOURCE_DIR "."
#endif
#ifndef TA2_BINARY_DIR
#define TA2_BINARY_DIR "build"
#endif

namespace {

namespace fs = std::filesystem;

// Also the number of slots on a sheet: with the five columns asked of ContactSheet that makes
// three rows.
const int LEVELS_PER_WORLD = 15;
// Bounds both --sheet and the loop over the sheets; a single W-L is not held against it.
const int WORLDS = 10;

void Usage(FILE* to, const char* self) {
    std::fprintf(
        to,
        "usage: %s [options] LEVEL | --sheet W | --sheets\n"
        "  LEVEL              W-L (the built level) or a source W-L.level (packed afresh)\n"
        "  --out PATH         the PNG (default build/level-review/W-L.png), or the sheets' directory\n"
        "                     (default build/level-review/)\n"
        "  --names            write every item's name at its place\n"
        "  --solution FILE    draw the flights of a replay's shots (sheets: the shipped solutions)\n"
        "  --no-solutions     sheets without the shipped solutions' flights\n"
        "  --size WxH         pixels of one level's picture (default 1200x720; sheet tiles 800x480)\n"
        "  --assets DIR       the built assets (default %s/assets)\n"
        "  --levels DIR       the level sources and solutions (default %s/assets/levels)\n",
        self, TA2_BINARY_DIR, TA2_SOURCE_DIR);
}

// The error_code form of exists gives false when the lookup itself fails, so such a path counts as
// absent and nothing is thrown.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace

// Parses the options, makes one GL context that all the pictures share, then goes either the
// single-level way or the sheet way. Exit status 2 means bad usage, no scratch directory or no GL
// context; 1 means the arguments were fine but a picture failed on the way. On sheets a failed
// picture only sets the status, and the remaining ones are still made.
int main(int argc, char** argv) {
    std::string assets = std::string(TA2_BINARY_DIR) + "/assets";
    std::string levels = std::string(TA2_SOURCE_DIR) + "/assets/levels";
    std::string out, solution, target;
    int sheetWorld = 0, width = 0, height = 0;
    bool allSheets = false, names = false, solutions = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves the loop's own i onto it, so that the loop
        // goes on behind the value. A missing value ends the process at once; the scratch
        // directory does not exist yet, so skipping the destructors leaves nothing behind.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage(stderr, argv[0]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--out")
            out = value();
        else if (arg == "--names")
            names = true;
        else if (arg == "--solution")
            solution = value();
        else if (arg == "--no-solutions")
            solutions = false;
        else if (arg == "--assets")
            assets = value();
        else if (arg == "--levels")
            levels = value();
        else if (arg == "--sheet")
            sheetWorld = std::atoi(value().c_str());
        else if (arg == "--sheets")
            allSheets = true;
        else if (arg == "--size") {
            // The tests run left to right, so the range checks read numbers that were really
            // parsed. Because 16 is the least accepted, a width of 0 further down can only mean
            // that --size was not given.
            if (std::sscanf(value().c_str(), "%dx%d", &width, &height) != 2 || width < 16 || height < 16 ||
                width > 8192 || height > 8192) {
                std::fprintf(stderr, "%s: --size takes WxH\n", argv[0]);
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout, argv[0]);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            Usage(stderr, argv[0]);
            return 2;
        } else {
            target = arg;
        }
    }
    const bool sheet = allSheets || sheetWorld > 0;
    // Exactly one of a sheet and a LEVEL must be asked for: the first comparison is true when both
    // or neither are there. "--sheet 11" fails the range test; "--sheet x" becomes 0 and so counts
    // as no sheet at all.
    if (sheet == !target.empty() || (sheetWorld && (sheetWorld < 1 || sheetWorld > WORLDS))) {
        Usage(stderr, argv[0]);
        return 2;
    }
    if (width == 0) {
        width = sheet ? 800 : 1200;
        height = sheet ? 480 : 720;
    }
    // The game's chatter stays out; its problems (a missing picture, a broken item) are worth seeing.
    engine::setLogSink([](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "%s\n", line.c_str());
    });

    // mkdtemp writes the directory's real name over the X's, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/ta2-preview-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string scratch = pattern;
    // The scratch directory (a save, freshly packed levels) goes however the run ends.
    struct Scratch {
        std::string path;
        // Runs on each return below. The error_code form keeps a failed removal from throwing out
        // of a destructor.
        ~Scratch() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } cleanup{scratch};
    // What all the pictures have in common. Each level works on its own copy, so a caption or
    // solution set for one cannot carry over to the next.
    preview::PreviewRequest base;
    base.assetDir = assets;
    base.writableDir = scratch + "/save/";
    base.width = width;
    base.height = height;
    base.names = names;
    fs::create_directories(base.writableDir);

    // Made once at the size of a single level's picture, which RenderLevel requires as the
    // minimum; a sheet's tiles are drawn one after another at that same size.
    std::unique_ptr<engine::OffscreenGL> gl = engine::OffscreenGL::create(width, height);
    if (!gl) {
        std::fprintf(stderr, "%s: no offscreen GL context here\n", argv[0]);
        return 2;
    }
    int status = 0;
    if (!sheet) {
        std::smatch m;
        const std::string file = fs::path(target).filename().string();
        // A source is recognised by its file name alone, so "some/dir/3-7.level" gives 3 and 7,
        // while a built level must be the whole argument. The match only points into the string it
        // was made from, so file and target have to outlive m.
        const bool source = std::regex_match(file, m, std::regex("([0-9]+)-([0-9]+)\\.level"));
        if (!source && !std::regex_match(target, m, std::regex("([0-9]+)-([0-9]+)"))) {
            std::fprintf(stderr, "%s: \"%s\" is neither W-L nor W-L.level\n", argv[0], target.c_str());
            return 2;
        }
        preview::PreviewRequest r = base;
        r.world = std::stoi(m[1]);
        r.level = std::stoi(m[2]);
        const std::string name = m[1].str() + "-" + m[2].str();
        std::string error;
        const std::string built = assets + "/GameData/" + m[1].str() + "/" + name + ".data";
        // A source needs no built counterpart, since it is packed into the scratch directory
        // below.
        if (!source && !Exists(built)) {
            std::fprintf(stderr, "%s: no built level %s (give its source W-L.level, or build it)\n", argv[0],
                         built.c_str());
            return 1;
        }
        if (source) {
            // Repeats the layout of the assets: 3-7.level is packed to GameData/3/3-7.data under
            // the scratch directory, where the overlay search finds it ahead of a built 3-7.
            const fs::path dir = fs::path(scratch) / "GameData" / m[1].str();
            fs::create_directories(dir);
            if (!levelpacker::PackLevelFile(target, (dir / (name + ".data")).string(), error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            r.overlayDir = scratch;
        }
        if (!solution.empty()) {
            // A solution named by the user must load, or the run ends; on sheets an unreadable one
            // is merely left out.
            if (!Replay::Load(solution, r.solution, error)) {
                std::fprintf(stderr, "%s: %s\n", solution.c_str(), error.c_str());
                return 1;
            }
            r.hasSolution = true;
        }
        if (out.empty()) out = std::string(TA2_BINARY_DIR) + "/level-review/" + name + ".png";
        preview::Image image;
        if (!preview::RenderLevel(r, image, error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            status = 1;
        } else {
            // A bare file name such as "a.png" has no parent, and then there is no directory to
            // make.
            if (fs::path(out).has_parent_path()) fs::create_directories(fs::path(out).parent_path());
            if (!engine::writePNGFile(out, image.width, image.height, image.rgba.data())) {
                std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
                status = 1;
            } else {
                std::printf("%s\n", out.c_str());
            }
        }
    } else {
        if (out.empty()) out = std::string(TA2_BINARY_DIR) + "/level-review";
        fs::create_directories(out);
        for (int world = 1; world <= WORLDS; ++world) {
            // sheetWorld is 0 when only --sheets was given, and then no world is skipped.
            if (sheetWorld && world != sheetWorld) continue;
            // Starts as empty images, one per level, so a level that is missing or fails keeps its
            // place as a grey tile; level 7 goes to index 6.
            std::vector<preview::Image> tiles(LEVELS_PER_WORLD);
            int made = 0;
            for (int level = 1; level <= LEVELS_PER_WORLD; ++level) {
                const std::string name = std::to_string(world) + "-" + std::to_string(level);
                // A level that was never built is no failure and leaves the status alone, unlike
                // one that fails to draw.
                if (!Exists(assets + "/GameData/" + std::to_string(world) + "/" + name + ".data")) continue;
                preview::PreviewRequest r = base;
                r.world = world;
                r.level = level;
                r.caption = name;
                std::string error;
                const std::string replay = levels + "/" + name + ".replay";
                // The order matters: only an existing replay is loaded, and the flights are
                // switched on only once it has loaded. Otherwise the level is drawn without them.
                if (solutions && Exists(replay) && Replay::Load(replay, r.solution, error))
                    r.hasSolution = true;
                if (!preview::RenderLevel(r, tiles[size_t(level - 1)], error)) {
                    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
                    status = 1;
                    continue;
                }
                ++made;
            }
            // A world without a single picture gets no file.
            if (made == 0) continue;
            // At the default tile size of 800x480 the integer factor is 2, which gives tiles of
            // 400x240.
            const preview::Image image = preview::ContactSheet(tiles, 5, 400, 8);
            const std::string path = out + "/world-" + std::to_string(world) + ".png";
            if (!engine::writePNGFile(path, image.width, image.height, image.rgba.data())) {
                std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
                status = 1;
                continue;
            }
            std::printf("%s (%d of %d levels)\n", path.c_str(), made, LEVELS_PER_WORLD);
        }
    }
    // The GL objects go while their context is still current.
    engine::Director::getInstance()->reset();
    // Putting in the null renderer releases the one before it, which may own GL objects, so it has
    // to come before gl.reset(). The early returns above all lie before the first RenderLevel
    // call.
    engine::Director::getInstance()->setRenderer(std::make_unique<engine::NullRenderer>());
    gl.reset();
    return status;
}
