// Same input, same game: a shipped level's solution played twice moves every body alike in every
// frame (positions, angles and velocities, bit for bit), whether it is drawn by the null renderer or
// by GLES 2, and the solver's worker processes give the same run the same result whatever they ran
// before.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Simulation.h"
#include "WorkerPool.h"
#include "engine/GLES2Renderer.h"
#include "engine/OffscreenGL.h"
#include "level_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

Replay::Script Solution(const level_test::ShippedLevel& level) {
    Replay::Script script;
    std::string error;
    EXPECT_TRUE(Replay::Load(kLevelDir + "/" + level.name + ".replay", script, error)) << error;
    return script;
}

// The world's hash after every frame of a run of the level's solution.
std::vector<uint64_t> FrameHashes(const level_test::ShippedLevel& level, const Replay::Script& script,
                                  std::unique_ptr<engine::Renderer> renderer = nullptr) {
    std::vector<uint64_t> hashes;
    const level_test::Outcome outcome = level_test::RunLevel(
        level.world, level.level, script, kAssetDir, kMaxFrames, 30,
        [&](unsigned) { hashes.push_back(solver::WorldHash()); }, false, std::move(renderer));
    EXPECT_TRUE(outcome.passed) << level.name;
    return hashes;
}

// The first frame at which two runs differ, or 0 when they are alike.
size_t FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) return i + 1;
    return 0;
}

class LevelDeterminismTest : public ::testing::TestWithParam<level_test::ShippedLevel> {};

TEST_P(LevelDeterminismTest, TwoRunsMoveAlikeFrameByFrame) {
    const Replay::Script script = Solution(GetParam());
    const std::vector<uint64_t> first = FrameHashes(GetParam(), script);
    const std::vector<uint64_t> second = FrameHashes(GetParam(), script);
    ASSERT_GT(first.size(), 60u);
    EXPECT_EQ(FirstDifference(first, second), 0u) << "of " << first.size() << " frames";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelDeterminismTest,
                         ::testing::ValuesIn(level_test::ShippedLevels(kLevelDir)),
                         [](const ::testing::TestParamInfo<level_test::ShippedLevel>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level);
                         });

// Drawing costs time on a software GL, so one level of each world (its sheets and scenery) is drawn.
std::vector<level_test::ShippedLevel> FirstOfEachWorld() {
    std::vector<level_test::ShippedLevel> first;
    for (const level_test::ShippedLevel& level : level_test::ShippedLevels(kLevelDir))
        if (first.empty() || first.back().world != level.world) first.push_back(level);
    return first;
}

class LevelRendererDeterminismTest : public ::testing::TestWithParam<level_test::ShippedLevel> {};

TEST_P(LevelRendererDeterminismTest, TheGLRendererMovesNothingDifferently) {
    std::unique_ptr<engine::OffscreenGL> gl = engine::OffscreenGL::create(800, 480);
    if (!gl) GTEST_SKIP() << "no offscreen GL context here";
    const Replay::Script script = Solution(GetParam());
    auto renderer = std::make_unique<engine::GLES2Renderer>();
    renderer->setSurfaceSize(800, 480);
    const std::vector<uint64_t> drawn = FrameHashes(GetParam(), script, std::move(renderer));
    // The GL objects go while their context is current.
    engine::Director::getInstance()->setRenderer(std::make_unique<engine::NullRenderer>());
    gl.reset();
    const std::vector<uint64_t> plain = FrameHashes(GetParam(), script);
    ASSERT_GT(plain.size(), 60u);
    EXPECT_EQ(FirstDifference(drawn, plain), 0u) << "of " << plain.size() << " frames";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRendererDeterminismTest, ::testing::ValuesIn(FirstOfEachWorld()),
                         [](const ::testing::TestParamInfo<level_test::ShippedLevel>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level);
                         });

// A worker runs job after job; a run must not depend on what its process ran before. One worker
// plays every solution, a run of another shot count, and every solution again; three workers play
// them at once; this process plays the first: every run of a solution gives the same result.
TEST(SolverDeterminismTest, WorkersAndThisProcessAgreeOnEveryRun) {
    const std::vector<level_test::ShippedLevel> levels = level_test::ShippedLevels(kLevelDir);
    ASSERT_GE(levels.size(), 2u);
    std::vector<solver::Job> jobs;
    for (const level_test::ShippedLevel& level : levels)
        jobs.push_back({level.world, level.level, Solution(level)});
    solver::Job aimless = jobs[0];  // the first solution, its taps aimed elsewhere
    for (Replay::TouchEvent& e : aimless.script.events) e.y -= 40.f;
    std::vector<solver::Job> twice = jobs;
    twice.push_back(aimless);
    twice.insert(twice.end(), jobs.begin(), jobs.end());

    const size_t n = jobs.size();
    solver::WorkerPool one(TA2_SOLVER_EXE, kAssetDir, "", 1, true);
    const std::vector<solver::SimResult> after = one.Run(twice);
    solver::WorkerPool three(TA2_SOLVER_EXE, kAssetDir, "", 3, true);
    const std::vector<solver::SimResult> spread = three.Run(jobs);
    ASSERT_EQ(after.size(), 2 * n + 1);
    ASSERT_EQ(spread.size(), n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(after[i].passed) << levels[i].name;
        EXPECT_NE(after[i].stateHash, 0u);
        EXPECT_EQ(solver::FormatResult(after[i]), solver::FormatResult(after[n + 1 + i])) << levels[i].name;
        EXPECT_EQ(solver::FormatResult(after[i]), solver::FormatResult(spread[i])) << levels[i].name;
    }
    EXPECT_NE(after[0].stateHash, after[n].stateHash) << "another aim, another run";

    char pattern[] = "/tmp/ta2-determinism-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    solver::SimSettings settings;
    settings.assetDir = kAssetDir;
    settings.writableDir = std::string(pattern) + "/";
    const solver::SimResult here = solver::Simulate(jobs[0].world, jobs[0].level, jobs[0].script, settings);
    EXPECT_EQ(solver::FormatResult(after[0]), solver::FormatResult(here));
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

}  // namespace
