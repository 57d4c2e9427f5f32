#pragma once
// Command-line flags of the desktop and headless hosts. The game's build-time switches (logo,
// cover, debug overlay, physics drawing, start level) are read here and handed to the game when it
// starts; the scripting flags (frames, taps, back presses, screenshots) drive the host's loop.

#include <string>
#include <vector>

namespace host {

enum class HostKind { Desktop, Headless };

struct ScheduledScreenshot {
    std::string path;
    unsigned frame = 0;  // written after this frame (1 = the first) is drawn
};

struct ScheduledTap {
    float x = 0.f, y = 0.f;  // design points, y up
    unsigned frame = 0;      // the finger goes down in this frame and lifts in the next
};

struct HostOptions {
    HostKind kind = HostKind::Headless;
    // Frames to run; 0 runs until the window closes (desktop) or the game ends. The headless host
    // runs 120 frames unless told otherwise.
    unsigned frames = 0;
    int width = 800, height = 480;  // surface (headless) or initial window size (desktop), pixels
    bool sizeGiven = false;
    std::vector<ScheduledScreenshot> screenshots;
    std::vector<ScheduledTap> taps;     // headless
    std::vector<unsigned> backPresses;  // headless: frames the back key is pressed in
    unsigned timeFrom = 2;              // headless: the summary's slowest frame is of these on
    bool realTime = false;              // headless: frames paced at 60 a second, as on a screen
    bool nullRenderer = false;          // headless
    // Headless: taps of one or two fingers at random places and random frames, from this seed
    // (0: none). The game's own random sequence is not touched, so a seed replays the same run.
    unsigned randomTapSeed = 0;
    bool checkDisplay = false;          // desktop
    bool help = false;

    // The game's switches, for its start-up.
    bool noLogo = false;
    bool noCover = false;
    bool debug = false;
    bool physicsDebug = false;
    int world = 0;  // 0: not given
    int level = 0;  // 0: not given

    // Where the game's built assets are (default: the build tree's assets) and where it keeps its
    // progress (desktop default: the user's data directory; headless default: a fresh temporary one,
    // so scripted runs start from a new install unless told otherwise).
    std::string assetsDir;
    std::string writableDir;
    // Runs the engine's demo scene instead of the game (renderer and host checks).
    bool demo = false;
    // A recorded script to play (touches at play frames), and where to write this run's touches.
    std::string replayPath;
    std::string recordPath;
    bool framesGiven = false;
    // Where crash reports are sent ("http://HOST[:PORT]"); empty keeps the build's setting.
    std::string crashReportServer;
};

// Parses the flags after argv[0]. False, with one line in `error`, on an unknown flag or a value
// that does not parse; `out` then holds what was read so far.
bool parseHostOptions(int argc, const char* const* argv, HostKind kind, HostOptions& out, std::string& error);
std::string hostUsage(HostKind kind, const char* program);

}  // namespace host
