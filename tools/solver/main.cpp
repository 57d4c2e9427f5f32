// ta2_solver: finds a solution of a level by playing it, and writes it as a replay.
//   ta2_solver [options] LEVEL...
// LEVEL is W-L (the built level) or a level source W-L.level (packed afresh, no build needed).
// Prints one line per level: solved or not, the shots of the best solution, simulations, time.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LevelSource.h"
#include "Replay.h"
#include "Search.h"
#include "WorkerPool.h"

#ifndef TA2_DEFAULT_ASSET_DIR
// The build can define both directories itself; these fallbacks are relative, so they depend on
// the directory the solver is started from.
#define TA2_DEFAULT_ASSET_DIR "build/assets"
#endif
#ifndef TA2_DEFAULT_OUTPUT_DIR
#define TA2_DEFAULT_OUTPUT_DIR "build/solutions"
#endif

namespace {

namespace fs = std::filesystem;

// Goes to stdout when help was asked for and to stderr after a bad command line. The numeric
// defaults are typed into the text, while the two directories come from the macros above.
void Usage(FILE* to, const char* self) {
    std::fprintf(to,
                 "usage: %s [options] LEVEL...\n"
                 "  LEVEL            W-L (the built level) or a source W-L.level (packed afresh)\n"
                 "  --shots N        at most N shots per solution (default 3)\n"
                 "  --time S         give up on a level after S seconds (default 600)\n"
                 "  --workers N      simulations in N processes at once (default: every core)\n"
                 "  --beam N         lines of shots kept from one shot to the next (default 6)\n"
                 "  --power-ups P    power-ups a solution may use: none (default); the solver does not use\n"
                 "                   any yet, so a solution never depends on the player's stock\n"
                 "  --out DIR        where W-L.replay goes (default %s)\n"
                 "  --assets DIR     the built assets (default %s)\n"
                 "  --verbose        show the workers' game logs\n",
                 self, TA2_DEFAULT_OUTPUT_DIR, TA2_DEFAULT_ASSET_DIR);
}

struct Target {
    int world = 0, level = 0;
    std::string source;  // a level source to pack, or empty
    std::string name;    // "W-L"
};

// Accepts two spellings. "levels/3-12.level" gives world 3, level 12, name "3-12" and the whole
// path as source; plain "3-12" gives the same numbers with an empty source, which later means that
// nothing is packed.
bool ParseTarget(const std::string& arg, Target& t, std::string& error) {
    std::smatch m;
    // Only the last path component is matched, so a source may lie in any directory. It needs a
    // named variable because the match results point into the string.
    const std::string file = fs::path(arg).filename().string();
    if (std::regex_match(file, m, std::regex("([0-9]+)-([0-9]+)\\.level"))) {
        t.source = arg;
    } else if (!std::regex_match(arg, m, std::regex("([0-9]+)-([0-9]+)"))) {
        error = "\"" + arg + "\" is neither W-L nor a level source W-L.level";
        return false;
    }
    t.world = std::stoi(m[1]);
    t.level = std::stoi(m[2]);
    t.name = m[1].str() + "-" + m[2].str();
    return true;
}

// Packs a source into OVERLAY/GameData/W/W-L.data, where the game looks before the assets.
bool PackInto(const Target& t, const std::string& overlay, std::string& error) {
    const fs::path dir = fs::path(overlay) / "GameData" / std::to_string(t.world);
    std::error_code ec;
    fs::create_directories(dir, ec);
    return levelpacker::PackLevelFile(t.source, (dir / (t.name + ".data")).string(), error);
}

}  // namespace

// Serves both as the solver and, with --worker, as one of its own child processes. As the solver
// it returns 0 when every level was solved, 1 when at least one was not, and 2 when the arguments
// or the preparation failed.
int main(int argc, char** argv) {
    std::string assets = TA2_DEFAULT_ASSET_DIR, overlay, out = TA2_DEFAULT_OUTPUT_DIR;
    bool worker = false, verbose = false;
    int workers = int(std::thread::hardware_concurrency());
    solver::SearchSettings settings;
    std::vector<Target> targets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // see it as a level. With "--shots 4 1-2", i goes from 1 to 2 here and the loop continues
        // at 3. Without a following argument the program ends with 2.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value\n", argv[0], what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--worker") {
            worker = true;
        } else if (arg == "--assets") {
            assets = value("--assets");
        } else if (arg == "--overlay") {
            overlay = value("--overlay");
        } else if (arg == "--out") {
            out = value("--out");
        } else if (arg == "--shots") {
            // atoi turns text that is not a number into 0, which the range check after the loop
            // rejects; the other numeric options rely on that check as well.
            settings.maxShots = std::atoi(value("--shots").c_str());
        } else if (arg == "--time") {
            settings.timeLimit = std::atof(value("--time").c_str());
        } else if (arg == "--workers") {
            workers = std::atoi(value("--workers").c_str());
        } else if (arg == "--beam") {
            settings.beamWidth = std::atoi(value("--beam").c_str());
        } else if (arg == "--power-ups") {
            const std::string allowed = value("--power-ups");
            if (allowed != "none") {
                std::fprintf(stderr, "%s: --power-ups %s: only \"none\" is supported\n", argv[0],
                             allowed.c_str());
                return 2;
            }
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout, argv[0]);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            // An unknown option ends the run, so a level argument cannot begin with a dash.
            Usage(stderr, argv[0]);
            return 2;
        } else {
            Target t;
            std::string error;
            // Targets are checked while the arguments are read, so a misspelled level stops the
            // run before any simulation starts.
            if (!ParseTarget(arg, t, error)) {
                std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
                return 2;
            }
            targets.push_back(t);
        }
    }
    // Has to come before the checks below, since the pool starts its workers without any level
    // argument.
    if (worker) return solver::RunWorker(assets, overlay);
    if (targets.empty() || settings.maxShots < 1 || settings.timeLimit <= 0 || workers < 1 ||
        settings.beamWidth < 1) {
        Usage(stderr, argv[0]);
        return 2;
    }

    char pattern[] = "/tmp/ta2-solver-levels-XXXXXX";
    bool needOverlay = false;
    // One level source among the targets is enough to need the overlay directory.
    for (const Target& t : targets) needOverlay = needOverlay || !t.source.empty();
    if (needOverlay) {
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "%s: no temporary directory\n", argv[0]);
            return 2;
        }
        // Replaces a directory given with --overlay. All sources are packed into this one
        // directory before the pool starts, and every worker receives its path.
        overlay = pattern;
        for (const Target& t : targets) {
            std::string error;
            if (!t.source.empty() && !PackInto(t, overlay, error)) {
                std::fprintf(stderr, "%s: %s\n", t.source.c_str(), error.c_str());
                return 2;
            }
        }
    }
    std::error_code ec;
    fs::create_directories(out, ec);

    int unsolved = 0;
    {
        // /proc/self/exe names the running executable whatever argv[0] or the current directory
        // is, and still does so in the forked child. Without --verbose the workers' stderr goes to
        // /dev/null. The enclosing block makes the pool's destructor stop all workers before the
        // overlay is removed.
        solver::WorkerPool pool("/proc/self/exe", assets, overlay, workers, !verbose);
        for (const Target& t : targets) {
            // Levels are solved one after another and share the pool, so the workers are started
            // once and not per level.
            const solver::SearchOutcome o = solver::Solve(t.world, t.level, settings, pool);
            std::string where;
            if (o.solved) {
                // A copy, because the outcome is const and the replay must carry the numbers of
                // its level.
                Replay::Script script = o.script;
                script.world = t.world;
                script.level = t.level;
                std::string error;
                const std::string path = (fs::path(out) / (t.name + ".replay")).string();
                // A failed save is reported in the level's line, but the level still counts as
                // solved for the exit code.
                if (Replay::Save(path, script, error))
                    where = " -> " + path;
                else
                    where = " (not saved: " + error + ")";
                std::printf("%s: solved, %d shot%s, %llu simulations, %.1f s%s\n", t.name.c_str(), o.shots,
                            o.shots == 1 ? "" : "s", o.simulations, o.seconds, where.c_str());
            } else {
                ++unsolved;
                std::printf(
                    "%s: not solved within %d shot%s (closest miss %.0f points), %llu simulations, "
                    "%.1f s%s\n",
                    t.name.c_str(), settings.maxShots, settings.maxShots == 1 ? "" : "s", o.bestDistance,
                    o.simulations, o.seconds, o.timedOut ? ", out of time" : "");
            }
            // Shows each level's line as soon as it is known, even when stdout is a file or a
            // pipe.
            std::fflush(stdout);
        }
    }
    // Removes only the directory created above; one passed with --overlay is left alone when
    // nothing was packed.
    if (needOverlay) fs::remove_all(overlay, ec);
    return unsolved ? 1 : 0;
}
