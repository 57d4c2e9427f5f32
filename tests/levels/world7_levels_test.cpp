// World 7's machines drive ropes: a switch drops a pulley's weight, a button starts a fan that
// blows a pulley's weight off its shelf, a switch cuts the chain of a weight over a pulley's pan.
// Each level's shipped solution, replayed with its machine doing nothing (a switch or button that
// sends nothing, a fan that does not blow, a windmill that stands still), no longer passes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Button.h"
#include "ButtonDock.h"
#include "Fan.h"
#include "FanDock.h"
#include "SwitchDock.h"
#include "WindMill.h"
#include "level_runner.h"

namespace {

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

// Makes every machine of the kind ("switch", "button", "fan", "windmill") do nothing; returns how
// many there were.
int StopMachines(const std::string& kind) {
    int found = 0;
    for (auto& entry : GameLayer::s_GameItems) {
        if (kind == "switch") {
            if (auto* dock = dynamic_cast<SwitchDock*>(entry.second)) {
                dock->m_strAction.clear();
                ++found;
            }
        } else if (kind == "button") {
            if (auto* dock = dynamic_cast<ButtonDock*>(entry.second)) {
                for (GameItem* child : dock->GetChildGameItems())
                    if (auto* button = dynamic_cast<Button*>(child)) button->m_strAction.clear();
                ++found;
            }
        } else if (kind == "fan") {
            if (auto* dock = dynamic_cast<FanDock*>(entry.second)) {
                if (dock->m_pFan) {
                    dock->m_pFan->m_bIsBlowing = false;
                    dock->m_pFan->m_bIsStopping = false;
                    dock->m_pFan->m_fPower = 0.f;  // nothing may turn it on again
                }
                ++found;
            }
        } else if (kind == "windmill") {
            if (auto* mill = dynamic_cast<WindMill*>(entry.second)) {
                mill->SetAngularVelocity(0.f);
                ++found;
            }
        }
    }
    return found;
}

struct RopeMachineLevel {
    int level;
    const char* machine;
};

void PrintTo(const RopeMachineLevel& c, std::ostream* os) {
    *os << "level 7-" << c.level << " " << c.machine;
}

class World7LevelTest : public ::testing::TestWithParam<RopeMachineLevel> {};

TEST_P(World7LevelTest, SolutionFailsWhenTheMachineDoesNothing) {
    const RopeMachineLevel& c = GetParam();
    const std::string name = "7-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;
    bool stopped = false;
    int found = 0;
    const level_test::Outcome outcome =
        level_test::RunLevel(7, c.level, script, kAssetDir, kMaxFrames, 30, [&](unsigned) {
            if (stopped || !Replay::IsLevelRunning()) return;
            stopped = true;
            found = StopMachines(c.machine);
        });
    ASSERT_TRUE(outcome.started) << name;
    EXPECT_GT(found, 0) << name << " has no " << c.machine;
    EXPECT_FALSE(outcome.passed) << name << " passes with its " << c.machine << " doing nothing";
}

INSTANTIATE_TEST_SUITE_P(World7, World7LevelTest,
                         ::testing::Values(RopeMachineLevel{1, "switch"}, RopeMachineLevel{2, "button"},
                                           RopeMachineLevel{2, "fan"}, RopeMachineLevel{3, "switch"}),
                         [](const ::testing::TestParamInfo<RopeMachineLevel>& info) {
                             return "Level" + std::to_string(info.param.level) + "_" + info.param.machine;
                         });

}  // namespace
