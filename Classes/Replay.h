#pragma once
// Recorded input of a level, for replays, solutions shipped with levels and scripted runs.
//
// Frames are play frames: frame 1 is the first frame whose input reaches a level that is running
// (its survey is over, any gift has been handed out), so a recording does not depend on how long the
// camera tour took. Positions are design points (800 x 480 window, y up), as the player touched them.
//
// Text form, one entry per line ("#" starts a comment):
//   replay 1                  the format version
//   world 1                   optional: the level it was made on
//   level 3
//   tap 120 412 260           finger down at play frame 120, lifted at 121, at (412, 260)
//   touch 200 began 0 100 90  any touch event: frame, began|moved|ended|cancelled, finger id, x, y
//
// The hosts drive a Player (replay) or a Recorder (record) once per frame, before Director::mainLoop.

#include <string>
#include <vector>

#include "engine/Types.h"

namespace Replay {

// The numbering of engine::TouchPhase.
enum class Phase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

struct TouchEvent {
    unsigned frame = 0;
    Phase phase = Phase::Began;
    int id = 0;
    float x = 0.f, y = 0.f;
};

struct Script {
    int world = 0;  // 0: not given
    int level = 0;
    std::vector<TouchEvent> events;  // by frame; file order within a frame
};

// The largest replay file read, and the most events kept: a damaged file never takes long to read.
constexpr size_t MAX_FILE_BYTES = 4 * 1024 * 1024;
constexpr size_t MAX_EVENTS = 200000;

// False, with the line and what is wrong in `error`, on anything that is not the format above.
bool Parse(const std::string& text, Script& out, std::string& error);
std::string Format(const Script& script);
bool Load(const std::string& path, Script& out, std::string& error);
// Written through a temporary file and a rename, so a failed write leaves the old file.
bool Save(const std::string& path, const Script& script, std::string& error);

// The running scene's play layer has its world running (the survey is over).
bool IsLevelRunning();

// Counts play frames: Tick() once per host frame, before that frame's input is queued.
class Clock {
public:
    void Tick();
    unsigned Now() const { return m_frame; }

private:
    unsigned m_frame = 0;
};

// Feeds a script's touches into the Director at their play frames.
class Player {
public:
    explicit Player(Script script);
    // Advances the clock and queues the touches due in this frame. Call before Director::mainLoop.
    // A recorder, when given, records them too (a replay recorded again).
    void BeforeFrame(class Recorder* recorder = nullptr);
    bool Finished() const { return m_next >= m_script.events.size(); }
    unsigned Now() const { return m_clock.Now(); }
    // The play frame of the last event (0 without events).
    unsigned LastFrame() const;

private:
    Script m_script;
    Clock m_clock;
    size_t m_next = 0;
};

// Collects the touches a host hands to the Director, at play frames.
class Recorder {
public:
    void SetLevel(int world, int level);
    // Advances the clock. Call once per frame, before the frame's touches are recorded. When the
    // first level starts running, the recording takes that level, however it was reached.
    void BeforeFrame();
    // The touches exactly as the host queues them: surface pixels (origin top-left, y down).
    void RecordPixels(Phase phase, const std::vector<int>& ids, const std::vector<engine::Vec2>& pixels);
    // One touch in design points.
    void Record(Phase phase, int id, float x, float y);
    // What was recorded; a touch down and up in the next frame at one place becomes a tap.
    Script GetScript() const { return m_script; }
    unsigned Now() const { return m_clock.Now(); }

private:
    Script m_script;
    Clock m_clock;
    std::vector<int> m_dropped;  // fingers that went down before the level ran
};

// Starts the game straight in the play scene of a level: no logo, no cover. Sets the start switches
// and the level, readies sound and the saved counters, and runs (or replaces) the scene. False, with
// a log line, for a world or level that does not exist.
bool StartLevel(int world, int level);
// Only the switches and the level, for a host that launches the game itself afterwards.
bool PrepareLevelStart(int world, int level);

// Where the current attempt stands, for the hosts' summary line.
struct Summary {
    bool inLevel = false;  // the play scene runs; world and level mean nothing outside a level
    int world = 0;
    int level = 0;
    int shots = 0;
    int stars = 0;
    bool passed = false;
};
Summary CurrentSummary();

}  // namespace Replay
