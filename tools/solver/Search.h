#pragma once
// The search for a level's solution: shot after shot, candidate aim points over the angles the
// active cannon can take, a coarse sweep and then refinement around the near misses (by how close a
// ragdoll part came to the apple), each shot at the moments the cannon can fire (first ready, after
// a cannon switch, after the level has settled), keeping the best few lines of shots (a beam).

#include <string>

#include "Replay.h"
#include "WorkerPool.h"

namespace solver {

struct SearchSettings {
    int maxShots = 3;
    double timeLimit = 600.0;  // seconds
    int beamWidth = 6;
    int refineRounds = 3;
    int refineKeep = 8;  // near misses refined per round
};

struct SearchOutcome {
    bool solved = false;
    int shots = 0;
    Replay::Script script;
    unsigned passFrame = 0;
    float bestDistance = 1e9f;  // the closest miss, when not solved
    unsigned long long simulations = 0;
    double seconds = 0.0;
    bool timedOut = false;
};

SearchOutcome Solve(int world, int level, const SearchSettings& settings, WorkerPool& pool);

}  // namespace solver
