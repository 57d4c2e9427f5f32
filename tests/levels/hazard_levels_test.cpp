// The levels built on a bomb, a balloon or a bubble need it: their shipped solution, replayed with
// that item disarmed (a bomb that goes off without pushing or sending anything, a balloon that does
// not burst, a bubble that catches nothing), no longer passes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "level_runner.h"

namespace {

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

enum class Hazard { Bomb, Balloon, Bubble };

// Disarms every item of that kind in the level; true when it found one.
bool Disarm(Hazard hazard) {
    bool found = false;
    for (auto& entry : GameLayer::s_GameItems) {
        if (hazard == Hazard::Bomb) {
            if (auto* bomb = dynamic_cast<Bomb*>(entry.second)) {
                bomb->m_fPower = 0.f;
                bomb->m_strAction.clear();
                bomb->m_strActionTarget.clear();
                found = true;
            }
        } else if (hazard == Hazard::Balloon) {
            if (auto* balloon = dynamic_cast<Ballon*>(entry.second)) {
                balloon->m_bHasBlasted = true;  // taken for burst already: a touch does nothing
                found = true;
            }
        } else if (auto* bubble = dynamic_cast<Bubble*>(entry.second)) {
            bubble->m_bIsEmpty = false;  // taken for full: it catches nothing
            found = true;
        }
    }
    return found;
}

struct HazardLevel {
    int world, level;
    Hazard hazard;
    const char* name;
};

void PrintTo(const HazardLevel& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level << " " << c.name;
}

class HazardLevelTest : public ::testing::TestWithParam<HazardLevel> {};

TEST_P(HazardLevelTest, SolutionFailsWithTheItemDisarmed) {
    const HazardLevel& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;
    bool disarmed = false, found = false;
    const level_test::Outcome outcome =
        level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames, 30, [&](unsigned) {
            if (disarmed || !Replay::IsLevelRunning()) return;
            disarmed = true;
            found = Disarm(c.hazard);
        });
    ASSERT_TRUE(outcome.started) << name;
    EXPECT_TRUE(found) << name << " has no " << c.name;
    EXPECT_FALSE(outcome.passed) << name << " passes without its " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    World4, HazardLevelTest,
    ::testing::Values(
        HazardLevel{4, 2, Hazard::Bomb, "bomb"}, HazardLevel{4, 3, Hazard::Balloon, "balloon"},
        HazardLevel{4, 4, Hazard::Bubble, "bubble"}, HazardLevel{4, 5, Hazard::Bomb, "bomb"},
        HazardLevel{4, 6, Hazard::Bomb, "bomb"}, HazardLevel{4, 6, Hazard::Bubble, "bubble"},
        HazardLevel{4, 9, Hazard::Balloon, "balloon"}, HazardLevel{4, 9, Hazard::Bubble, "bubble"},
        HazardLevel{4, 10, Hazard::Bomb, "bomb"}, HazardLevel{4, 10, Hazard::Bubble, "bubble"},
        HazardLevel{4, 11, Hazard::Balloon, "balloon"}, HazardLevel{4, 11, Hazard::Bomb, "bomb"},
        HazardLevel{4, 12, Hazard::Bubble, "bubble"}, HazardLevel{4, 13, Hazard::Balloon, "balloon"},
        HazardLevel{4, 13, Hazard::Bomb, "bomb"}, HazardLevel{4, 13, Hazard::Bubble, "bubble"},
        HazardLevel{4, 14, Hazard::Bubble, "bubble"}, HazardLevel{4, 15, Hazard::Balloon, "balloon"},
        HazardLevel{4, 15, Hazard::Bomb, "bomb"}, HazardLevel{4, 15, Hazard::Bubble, "bubble"}),
    [](const ::testing::TestParamInfo<HazardLevel>& info) {
        return "World" + std::to_string(info.param.world) + "Level" + std::to_string(info.param.level) + "_" +
               info.param.name;
    });

}  // namespace
