// Random taps of one and two fingers, and the back key now and then, through every screen the taps
// reach: the game never crashes or hangs and logs no error. A few short runs here; scripts/soak runs
// as many seeds for as long as one likes (TA2_SOAK_SEEDS and TA2_SOAK_FRAMES set them here too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host_support.h"

namespace {

using namespace hosttest;

unsigned FromEnvironment(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return unsigned(std::strtoul(text, nullptr, 10));
}

struct SoakCase {
    const char* name;
    const char* start;  // where the run starts
};

void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << c.name;
}

class RandomTapSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(RandomTapSoak, NoSeedCrashesOrLogsAnError) {
    const unsigned seeds = FromEnvironment("TA2_SOAK_SEEDS", 4);
    const unsigned frames = FromEnvironment("TA2_SOAK_FRAMES", 12000);
    TempDir dir;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string command = std::string("'") + TA2_HEADLESS_EXE + "' --null-renderer " +
                                    GetParam().start + " --random-taps " + std::to_string(seed) +
                                    " --frames " + std::to_string(frames) + " --writable '" +
                                    dir.file(std::to_string(seed)) + "'";
        RunResult r = run(command);
        ASSERT_EQ(r.exitCode, 0) << command << "\n" << r.err;
        auto summary = parseSummary(r.out);
        EXPECT_EQ(summary["frames"], std::to_string(frames)) << r.out;
        EXPECT_EQ(summary["log_errors"], "0") << command << "\n" << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, RandomTapSoak,
                         ::testing::Values(SoakCase{"from_the_logo", ""},
                                           SoakCase{"in_level_1_3", "--world 1 --level 3"}),
                         [](const ::testing::TestParamInfo<SoakCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
