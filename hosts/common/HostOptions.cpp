/*
 * Turns a host's command line into a HostOptions and builds the matching help text.
 * parseHostOptions walks the arguments once, left to right, and hands each value to small parsers
 * that refuse trailing characters and numbers out of range. The kind of host decides which flags
 * exist, so a flag of the other kind ends up as an unknown one. The first bad argument stops the
 * walk with its message in `error`. The help text is written out by hand, so a new flag or a
 * changed default has to be entered in both functions.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CrashDump.h"

namespace host {

namespace {

// Bounds both a frame count and the number after '@'. At 60 frames a second it is about 19 days,
// and it fits a 32-bit unsigned.
constexpr unsigned long kMaxFrames = 100000000ul;

// Reads a decimal number from 0 to `max` and leaves `out` alone on failure. `max` itself must fit
// an unsigned, because the result is narrowed to one.
bool parseUnsigned(const std::string& text, unsigned long max, unsigned& out) {
    // strtoul would take "-1" and wrap it round to a huge value, so a leading sign is refused
    // first.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // strtoul sets errno on overflow but does not clear it on success, so an old error left here
    // would fail a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // `end` must have reached the terminator: "12abc" stops at 'a' and is refused instead of being
    // read as 12.
    if (errno != 0 || end == text.c_str() || *end != '\0' || v > max) return false;
    out = unsigned(v);
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof also reads "inf" and "nan", which are no use as a coordinate; "1e50" overflows a
    // float and is caught through errno.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// "WxH" with both sides 1..16384.
bool parseSize(const std::string& text, int& w, int& h) {
    // For "800x480" the split is at index 3, giving "800" and "480". In "800x480x2" the second
    // part is "480x2", which parseUnsigned refuses at the 'x'.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    unsigned uw = 0, uh = 0;
    if (!parseUnsigned(text.substr(0, x), 16384, uw) || !parseUnsigned(text.substr(x + 1), 16384, uh))
        return false;
    // parseUnsigned lets 0 through, so the lower bound is checked here; `w` and `h` are written
    // once both sides have passed.
    if (uw == 0 || uh == 0) return false;
    w = int(uw), h = int(uh);
    return true;
}

// "<something>@FRAME": splits at the last '@' (paths may hold one), the frame at least 1.
bool splitAtFrame(const std::string& text, std::string& head, unsigned& frame) {
    size_t at = text.rfind('@');
    if (at == std::string::npos) return false;
    // `head` is set before the frame is checked, so it may have changed even when the result is
    // false.
    head = text.substr(0, at);
    return parseUnsigned(text.substr(at + 1), kMaxFrames, frame) && frame >= 1;
}

}  // namespace

// Repeating a flag with a single value replaces the earlier one, while screenshots, taps and back
// presses add up in the order given.
bool parseHostOptions(int argc, const char* const* argv, HostKind kind, HostOptions& out,
                      std::string& error) {
    bool headless = kind == HostKind::Headless;
    out.kind = kind;
    // Set before the loop so that --frames can still override it; a desktop host keeps the 0 that
    // means no limit.
    if (headless) out.frames = 120;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Flags that take a value accept it as the next argument or after '='.
        std::string value;
        bool hasInlineValue = false;
        // The split is at the first '=', so the value may hold more of them:
        // "--screenshot=a=b.png@3" gives the value "a=b.png@3". An argument without the leading
        // "--" is not split.
        size_t eq = flag.find('=');
        if (flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            hasInlineValue = true;
        }
        // Gets the value of the current flag, moving `i` past the next argument unless it came
        // inline. That argument is taken whatever it looks like, so "--frames --demo" fails with
        // '--demo' as a bad frame count.
        auto takeValue = [&](const char* what) -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= argc) {
                error = flag + " needs " + what;
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Returns false so that a branch can set the message and leave in one statement.
        auto bad = [&](const char* what) {
            error = flag + ": '" + value + "' is not " + what;
            return false;
        };

        if (flag == "--help" || flag == "-h") {
            out.help = true;
        } else if (flag == "--frames") {
            if (!takeValue("a frame count")) return false;
            if (!parseUnsigned(value, kMaxFrames, out.frames)) return bad("a frame count");
            // A given count of 120 looks the same as the headless default, so this flag is what
            // tells them apart.
            out.framesGiven = true;
        } else if (flag == "--size") {
            if (!takeValue("WxH")) return false;
            if (!parseSize(value, out.width, out.height)) return bad("a size WxH");
            out.sizeGiven = true;
        } else if (flag == "--screenshot") {
            if (!takeValue("out.png@FRAME")) return false;
            // Filled as a local and added after it passes, so a refused value leaves no half-read
            // entry in the list.
            ScheduledScreenshot shot;
            if (!splitAtFrame(value, shot.path, shot.frame) || shot.path.empty())
                return bad("out.png@FRAME (frames count from 1)");
            out.screenshots.push_back(shot);
        } else if (headless && flag == "--tap") {
            if (!takeValue("X,Y@FRAME")) return false;
            std::string point;
            ScheduledTap tap;
            size_t comma = std::string::npos;
            // The order matters: splitAtFrame fills `point`, then `comma` is set, and the last two
            // tests use both. "400,240@30" gives x 400, y 240 and frame 30.
            if (!splitAtFrame(value, point, tap.frame) || (comma = point.find(',')) == std::string::npos ||
                !parseFloat(point.substr(0, comma), tap.x) || !parseFloat(point.substr(comma + 1), tap.y))
                return bad("X,Y@FRAME (design points, frames count from 1)");
            out.taps.push_back(tap);
        } else if (headless && flag == "--back") {
            if (!takeValue("@FRAME")) return false;
            std::string head;
            unsigned frame = 0;
            // Text before the '@' is an error, so "@30" passes and "5@30" does not.
            if (!splitAtFrame(value, head, frame) || !head.empty()) return bad("@FRAME");
            out.backPresses.push_back(frame);
        } else if (headless && flag == "--random-taps") {
            if (!takeValue("a seed")) return false;
            // 0 is the stored value for no random taps, so it cannot serve as a seed.
            if (!parseUnsigned(value, 0xFFFFFFFFu, out.randomTapSeed) || out.randomTapSeed == 0)
                return bad("a seed from 1");
        } else if (headless && flag == "--time-from") {
            if (!takeValue("@FRAME")) return false;
            std::string head;
            if (!splitAtFrame(value, head, out.timeFrom) || !head.empty()) return bad("@FRAME");
        } else if (headless && flag == "--real-time") {
            out.realTime = true;
        } else if (headless && flag == "--null-renderer") {
            out.nullRenderer = true;
        } else if (!headless && flag == "--check-display") {
            out.checkDisplay = true;
        } else if (flag == "--replay" || flag == "--record") {
            if (!takeValue("a file")) return false;
            // An empty path means the flag was not given, so "--replay=" is refused instead of
            // being silently ignored.
            if (value.empty()) return bad("a file");
            (flag == "--replay" ? out.replayPath : out.recordPath) = value;
        } else if (flag == "--assets" || flag == "--writable") {
            if (!takeValue("a directory")) return false;
            if (value.empty()) return bad("a directory");
            (flag == "--assets" ? out.assetsDir : out.writableDir) = value;
        } else if (flag == "--crash-report-server") {
            if (!takeValue("http://HOST[:PORT]")) return false;
            if (!CrashDump::IsValidServer(value)) return bad("http://HOST[:PORT] or https://HOST[:PORT]");
            out.crashReportServer = value;
        } else if (flag == "--demo") {
            out.demo = true;
        } else if (flag == "--no-logo") {
            out.noLogo = true;
        } else if (flag == "--no-cover") {
            out.noCover = true;
        } else if (flag == "--debug") {
            out.debug = true;
        } else if (flag == "--physics-debug") {
            out.physicsDebug = true;
        } else if (flag == "--world" || flag == "--level") {
            if (!takeValue("a number")) return false;
            unsigned n = 0;
            // 0 stands for not given in both fields, so numbers start at 1; the upper limit is
            // 1000.
            if (!parseUnsigned(value, 1000, n) || n == 0) return bad("a number from 1");
            (flag == "--world" ? out.world : out.level) = int(n);
        } else {
            // Quotes the argument as typed, including any "=value" that was cut from `flag`.
            error = "unknown flag " + std::string(argv[i]);
            return false;
        }
        // These switches do not call takeValue, so an inline value would go unnoticed: "--demo=1"
        // is refused here.
        if (hasInlineValue &&
            (flag == "--help" || flag == "--null-renderer" || flag == "--demo" || flag == "--check-display" ||
             flag == "--no-logo" || flag == "--no-cover" || flag == "--debug" || flag == "--physics-debug")) {
            error = flag + " takes no value";
            return false;
        }
    }
    return true;
}

// The sizes and frame counts quoted as defaults repeat those in HostOptions and parseHostOptions,
// and must change with them. The kind picks the first block; the flags after it are common to both
// hosts.
std::string hostUsage(HostKind kind, const char* program) {
    std::string u = std::string("usage: ") + program + " [flags]\n";
    if (kind == HostKind::Desktop) {
        u += "  --frames N               run N frames, then exit (default: until the window closes)\n"
             "  --size WxH               initial window size in pixels (default 800x480)\n"
             "  --check-display          exit 0 when a display can be opened, else say why and exit 1\n";
    } else {
        u += "  --frames N               run N frames at 1/60 s each (default 120; with --replay, until\n"
             "                           the level is passed or 600 frames after the last touch)\n"
             "  --size WxH               surface size in pixels (default 800x480)\n"
             "  --tap X,Y@FRAME          tap at design point X,Y (y up) in frame FRAME (repeatable)\n"
             "  --back @FRAME            press the back key in frame FRAME (repeatable)\n"
             "  --random-taps SEED       also tap with one or two fingers at random (the same seed\n"
             "                           gives the same taps), pressing back now and then\n"
             "  --time-from @FRAME       the summary's slowest frame is looked for from FRAME on\n"
             "                           (default: every frame after the first)\n"
             "  --real-time              pace the frames at 60 a second, as a screen shows them\n"
             "  --null-renderer          draw nothing (no GL needed)\n";
    }
    u += "  --screenshot OUT.png@FRAME  write the picture after frame FRAME (repeatable)\n"
         "  --no-logo --no-cover     skip the logo / the cover screen\n"
         "  --debug --physics-debug  debug overlay / physics drawing\n"
         "  --world W --level L      start in this level (logo and cover skipped)\n"
         "  --assets DIR             the built assets (default: the build tree's)\n"
         "  --writable DIR           where progress is kept\n"
         "  --crash-report-server http://HOST[:PORT]\n"
         "                           where crash reports are sent (default: the build's setting)\n"
         "  --demo                   the engine's demo scene instead of the game\n"
         "  --replay FILE            play a recorded script (touches at play frames)\n"
         "  --record FILE            write this run's touches as such a script when the run ends\n";
    return u;
}

}  // namespace host
