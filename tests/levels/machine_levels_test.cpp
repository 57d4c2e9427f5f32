// The levels that teach a machine need it: their shipped solution, replayed with that kind of
// machine switched off (a switch or button that sends nothing, a fan that does not blow, a windmill
// that stands still), no longer passes.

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

// Replays each listed level's shipped touch script with one kind of machine disabled, and expects
// the level to start, to hold such a machine and not to be passed. The callback given to RunLevel
// waits until Replay reports a running level, then calls SwitchMachinesOff once, so the change is
// made to the live items in the static GameLayer::s_GameItems registry and not to the level file.
// The machine string in the parameter table selects the class to disable and also ends the test's
// name.
const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

// Switches every machine of the kind ("switch", "button", "fan", "windmill") off; true when the
// level has one.
bool SwitchMachinesOff(const std::string& kind) {
    bool found = false;
    for (auto& entry : GameLayer::s_GameItems) {
        // These four guards skip machines of the other kinds, so the branches below need no check
        // of the kind. With "fan", a SwitchDock is skipped here while a FanDock gets through to
        // its own branch. Items of none of the four classes also get through, but match no branch.
        if (kind != "switch" && dynamic_cast<SwitchDock*>(entry.second)) continue;
        if (kind != "button" && dynamic_cast<ButtonDock*>(entry.second)) continue;
        if (kind != "fan" && dynamic_cast<FanDock*>(entry.second)) continue;
        if (kind != "windmill" && dynamic_cast<WindMill*>(entry.second)) continue;
        if (auto* switchDock = dynamic_cast<SwitchDock*>(entry.second)) {
            switchDock->m_strAction.clear();
            found = true;
        } else if (auto* buttonDock = dynamic_cast<ButtonDock*>(entry.second)) {
            // The action belongs to the Button children, not to the dock, so each child that is a
            // Button is cleared.
            for (GameItem* child : buttonDock->GetChildGameItems())
                if (auto* button = dynamic_cast<Button*>(child)) button->m_strAction.clear();
            found = true;
        } else if (auto* fanDock = dynamic_cast<FanDock*>(entry.second)) {
            if (fanDock->m_pFan) {
                fanDock->m_pFan->m_bIsBlowing = false;
                fanDock->m_pFan->m_bIsStopping = false;
                // Nothing may turn it on again.
                fanDock->m_pFan->m_fPower = 0.f;
            }
            found = true;
        } else if (auto* mill = dynamic_cast<WindMill*>(entry.second)) {
            mill->SetAngularVelocity(0.f);
            found = true;
        }
    }
    return found;
}

// The machine must be one of the four words SwitchMachinesOff compares with; with another word it
// finds nothing and the test fails.
struct MachineLevel {
    int world, level;
    const char* machine;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MachineLevel; otherwise a failure prints the parameter as raw bytes.
void PrintTo(const MachineLevel& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level << " " << c.machine;
}

class MachineLevelTest : public ::testing::TestWithParam<MachineLevel> {};

TEST_P(MachineLevelTest, SolutionFailsWithTheMachineSwitchedOff) {
    const MachineLevel& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;
    bool switchedOff = false, found = false;
    const level_test::Outcome outcome =
        level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames, 30, [&](unsigned) {
            // The flag makes the switch-off happen once. A later call would overwrite found with
            // whatever the registry holds by then.
            if (switchedOff || !Replay::IsLevelRunning()) return;
            switchedOff = true;
            found = SwitchMachinesOff(c.machine);
        });
    // A level that never started is not passed either, so without this check the last expectation
    // would hold for the wrong reason. The check on found guards against the same thing.
    ASSERT_TRUE(outcome.started) << name;
    EXPECT_TRUE(found) << name << " has no " << c.machine;
    EXPECT_FALSE(outcome.passed) << name << " passes without its " << c.machine;
}

INSTANTIATE_TEST_SUITE_P(World2, MachineLevelTest,
                         ::testing::Values(MachineLevel{2, 1, "switch"}, MachineLevel{2, 2, "button"},
                                           MachineLevel{2, 3, "fan"}, MachineLevel{2, 4, "windmill"},
                                           MachineLevel{2, 5, "switch"}, MachineLevel{2, 6, "fan"},
                                           MachineLevel{2, 7, "button"}, MachineLevel{2, 8, "fan"},
                                           MachineLevel{2, 9, "fan"}, MachineLevel{2, 10, "button"},
                                           MachineLevel{2, 11, "switch"}, MachineLevel{2, 12, "button"},
                                           MachineLevel{2, 13, "fan"}, MachineLevel{2, 13, "switch"},
                                           MachineLevel{2, 14, "switch"}, MachineLevel{2, 14, "button"},
                                           MachineLevel{2, 15, "fan"}, MachineLevel{2, 15, "switch"}),
                         [](const ::testing::TestParamInfo<MachineLevel>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so {2, 13, "fan"} becomes World2Level13_fan. The machine keeps it
                             // apart from the second entry for level 13.
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level) + "_" + info.param.machine;
                         });

INSTANTIATE_TEST_SUITE_P(World4, MachineLevelTest,
                         ::testing::Values(MachineLevel{4, 7, "switch"}, MachineLevel{4, 8, "switch"},
                                           MachineLevel{4, 14, "switch"}),
                         [](const ::testing::TestParamInfo<MachineLevel>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level) + "_" + info.param.machine;
                         });

}  // namespace
