#pragma once
// One run of a level in this process, as the headless host plays it: the null renderer at a fixed
// 1/60 s, the built assets, a fresh save, the fixed random seed, and a script of taps. The game's
// state is global, so a process runs one simulation at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "Replay.h"

namespace solver {

// A moment at which the next shot can be fired, and where the active cannon is on the screen then.
struct ShotOption {
    unsigned frame = 0;                // play frame of the tap
    int cannon = 0;                    // 1-based index of the active cannon
    float pivotX = 0.f, pivotY = 0.f;  // the barrel's pivot, design points on the screen
    float scale = 1.f;                 // screen points per world point
    float dockAngle = 0.f;             // degrees; the barrel aims from -15 to 195 degrees around it
    bool onWindMill = false;           // aims only from 0 to 110 degrees
    std::string why;                   // "first", "switch" or "settled"
};

struct SimResult {
    bool started = false;
    bool passed = false;
    int shots = 0;                 // ragdolls fired
    bool allFired = false;         // every tap of the script fired a ragdoll
    unsigned frames = 0;           // host frames run
    unsigned playFrames = 0;       // play frames run
    unsigned passFrame = 0;        // play frame of the pass
    float minDistance = 1e9f;      // closest any ragdoll part came to the apple after the last shot, points
    std::vector<ShotOption> next;  // when and from where a further shot can go
    uint64_t stateHash = 0;        // every frame's WorldHash folded together: equal runs, equal hashes
};

struct SimSettings {
    std::string assetDir;
    std::string overlayDir;        // searched before the assets when not empty (freshly packed levels)
    std::string writableDir;       // a directory of this process's own
    unsigned followFrames = 360;   // play frames simulated after the last shot
    unsigned longestFollow = 1800; // and on, while a ragdoll still moves in view (a bubble rising)
    unsigned settleFrames = 150;   // the "settled" option: at least this long after the last shot
    unsigned maxFrames = 60 * 90;  // host frames, whatever happens
};

// A hash of every body of the play world: position, angle and velocities, bit for bit, in the
// world's body order (0 when no level runs). Two runs that hash alike frame by frame moved alike.
uint64_t WorldHash();
// Folds one frame's hash into a run's.
uint64_t FoldHash(uint64_t run, uint64_t frame);

SimResult Simulate(int world, int level, const Replay::Script& script, const SimSettings& settings);

// The frames per second the last Simulate calls ran, for the benchmark: total host frames.
unsigned long long SimulatedFrames();

}  // namespace solver
