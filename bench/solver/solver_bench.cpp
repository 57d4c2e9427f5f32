// How fast the solver plays levels: one simulation of a shipped level's solution in this process
// (simulated frames per second on one core, simulations per second), and a batch of them spread
// over worker processes (simulations per second on several cores).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Replay.h"
#include "Simulation.h"
#include "WorkerPool.h"

namespace {

const std::string kAssets = std::string(TA2_BINARY_DIR) + "/assets";
const std::string kLevels = std::string(TA2_SOURCE_DIR) + "/assets/levels/";

Replay::Script Solution(int level) {
    Replay::Script script;
    std::string error;
    Replay::Load(kLevels + "1-" + std::to_string(level) + ".replay", script, error);
    return script;
}

void BM_SimulateShippedSolution(benchmark::State& state) {
    const int level = int(state.range(0));
    const Replay::Script script = Solution(level);
    char pattern[] = "/tmp/ta2-solver-bench-XXXXXX";
    solver::SimSettings settings;
    settings.assetDir = kAssets;
    settings.writableDir = std::string(mkdtemp(pattern)) + "/";
    const unsigned long long before = solver::SimulatedFrames();
    bool passed = true;
    for (auto _ : state) passed = solver::Simulate(1, level, script, settings).passed && passed;
    const double frames = double(solver::SimulatedFrames() - before);
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["simulations_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (!passed) state.SkipWithError("the shipped solution did not pass");
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_SimulateShippedSolution)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// 64 simulations of 1-3's solution over N worker processes; real time, since the work is elsewhere.
void BM_WorkerPool(benchmark::State& state) {
    solver::WorkerPool pool(TA2_SOLVER_EXE, kAssets, "", int(state.range(0)), true);
    const std::vector<solver::Job> jobs(64, solver::Job{1, 3, Solution(3)});
    for (auto _ : state) benchmark::DoNotOptimize(pool.Run(jobs));
    state.counters["simulations_per_s"] =
        benchmark::Counter(double(state.iterations() * jobs.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorkerPool)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
