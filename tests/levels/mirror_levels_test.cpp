// The garden levels that teach mirrors and springs need them: their shipped solution, replayed with
// the mirrors sending nowhere or the springs without their throw, no longer passes. The levels with
// a power-up shortcut: the short line passes with the power-up armed and fails without it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GameStatus.h"
#include "MirrorBoard.h"
#include "MirrorDock.h"
#include "SpringBoard.h"
#include "SpringDock.h"
#include "level_runner.h"

namespace {

// Checks garden levels in two ways, both by changing live state from the RunLevel callback once
// the level is running. The first test plays the shipped solution untouched, then again after
// TakeOut has disabled the mirrors or springs. The second plays a separate shortcut script with a
// power-up flag set and with it clear, and compares its shots with those of the shipped solution.
// The power-up flags are static in GameStatus, so they must be cleared after each run.
const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

enum class Mechanic { Mirror, Spring };

// The result goes into the test names as well as the messages, so it has to stay within letters,
// digits and underscores.
const char* Name(Mechanic m) {
    return m == Mechanic::Mirror ? "mirror" : "spring";
}

// Takes the mechanic out of the running level; true when the level had one.
bool TakeOut(Mechanic m) {
    bool found = false;
    for (auto& entry : GameLayer::s_GameItems) {
        // Only the requested mechanic is touched. This matters for 6-6, which is tested once for
        // its mirrors and once for its springs.
        if (m == Mechanic::Mirror) {
            if (auto* dock = dynamic_cast<MirrorDock*>(entry.second)) {
                if (dock->m_pBoard) dock->m_pBoard->m_strTransportTarget = "None";
                found = true;
            }
        } else if (auto* dock = dynamic_cast<SpringDock*>(entry.second)) {
            if (dock->m_pBoard) dock->m_pBoard->m_fCoef = 0.f;
            found = true;
        }
    }
    return found;
}

struct MechanicLevel {
    int world, level;
    Mechanic mechanic;
};

// Both entries for 6-6 print the same text here; the mechanic shows in the test name.
void PrintTo(const MechanicLevel& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level;
}

class MirrorSpringLevelTest : public ::testing::TestWithParam<MechanicLevel> {};

TEST_P(MirrorSpringLevelTest, SolutionPassesWithItAndFailsWithout) {
    const MechanicLevel& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;
    // The untouched run comes first, because a failure without the mechanic proves nothing unless
    // the same script passes with it. EXPECT lets the second run go ahead even if this one fails.
    const level_test::Outcome with = level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames);
    EXPECT_TRUE(with.passed) << name;
    bool takenOut = false, found = false;
    const level_test::Outcome without =
        level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames, 30, [&](unsigned) {
            // Until the level runs there is nothing to change; afterwards the flag keeps TakeOut
            // to a single call, so found keeps its first answer.
            if (takenOut || !Replay::IsLevelRunning()) return;
            takenOut = true;
            found = TakeOut(c.mechanic);
        });
    // A level that did not start would also count as not passed, so this has to be settled before
    // the expectations below.
    ASSERT_TRUE(without.started) << name;
    EXPECT_TRUE(found) << name << " has no " << Name(c.mechanic);
    EXPECT_FALSE(without.passed) << name << " passes without its " << Name(c.mechanic);
}

INSTANTIATE_TEST_SUITE_P(
    World6, MirrorSpringLevelTest,
    ::testing::Values(MechanicLevel{6, 1, Mechanic::Mirror}, MechanicLevel{6, 2, Mechanic::Spring},
                      MechanicLevel{6, 3, Mechanic::Spring}, MechanicLevel{6, 4, Mechanic::Mirror},
                      MechanicLevel{6, 5, Mechanic::Mirror}, MechanicLevel{6, 6, Mechanic::Mirror},
                      MechanicLevel{6, 6, Mechanic::Spring}, MechanicLevel{6, 7, Mechanic::Mirror},
                      MechanicLevel{6, 8, Mechanic::Mirror}, MechanicLevel{6, 9, Mechanic::Mirror}),
    [](const ::testing::TestParamInfo<MechanicLevel>& info) {
        // The two entries for 6-6 become World6Level6_mirror and World6Level6_spring; without the
        // suffix their names would clash.
        return "World" + std::to_string(info.param.world) + "Level" + std::to_string(info.param.level) + "_" +
               Name(info.param.mechanic);
    });

enum class PowerUp { BlackHole, Penetrate };

struct ShortcutLevel {
    int world, level;
    PowerUp powerUp;
};

void PrintTo(const ShortcutLevel& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level;
}

// This word is also part of the shortcut's file name, so changing it means renaming the replay
// files.
const char* Name(PowerUp p) {
    return p == PowerUp::BlackHole ? "blackhole" : "penetrate";
}

class PowerUpShortcutTest : public ::testing::TestWithParam<ShortcutLevel> {};

// The shortcut is an easier line (a plain shot at what stands in the way) in no more shots than the
// shipped solution; the level never needs the power-up.
TEST_P(PowerUpShortcutTest, TheShortLinePassesOnlyWithThePowerUp) {
    const ShortcutLevel& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script shortcut, solution;
    std::string error;
    // For level 6-5 this gives tests/levels/powerup/6-5-blackhole.replay, kept apart from the
    // shipped solutions in assets/levels.
    const std::string file =
        std::string(TA2_SOURCE_DIR) + "/tests/levels/powerup/" + name + "-" + Name(c.powerUp) + ".replay";
    ASSERT_TRUE(Replay::Load(file, shortcut, error)) << error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", solution, error)) << error;
    for (bool armed : {true, false}) {
        const level_test::Outcome outcome =
            level_test::RunLevel(c.world, c.level, shortcut, kAssetDir, kMaxFrames, 30, [&](unsigned) {
                // There is no run-once flag here: the values are written again at each callback
                // while the level runs, which does no harm as they are the same. Assigning both
                // leaves exactly one power-up armed.
                if (!armed || !Replay::IsLevelRunning()) return;
                // Armed as the HUD arms it; a shot does not disarm it.
                GameStatus::s_IsUsingBlackHoleRagdoll = c.powerUp == PowerUp::BlackHole;
                GameStatus::s_IsUsingPenetrateRagdoll = c.powerUp == PowerUp::Penetrate;
            });
        // The flags outlive RunLevel, so without this the unarmed run, the plain run and later
        // tests would start armed. It stands before the ASSERT, which leaves the function when it
        // fails.
        GameStatus::s_IsUsingBlackHoleRagdoll = GameStatus::s_IsUsingPenetrateRagdoll = false;
        ASSERT_TRUE(outcome.started) << name;
        // One comparison covers both passes of the loop: the armed run must pass and the unarmed
        // run must not.
        EXPECT_EQ(outcome.passed, armed) << name << (armed ? " with " : " without ") << Name(c.powerUp);
        // The shipped solution does not depend on armed, so it is played once, after the flags
        // were cleared, and therefore without a power-up.
        if (armed) {
            const level_test::Outcome plain =
                level_test::RunLevel(c.world, c.level, solution, kAssetDir, kMaxFrames);
            EXPECT_TRUE(plain.passed) << name << " needs no power-up";
            // Equal counts are accepted: a one-shot shortcut is fine beside a one-shot solution,
            // but two shots against one fail.
            EXPECT_LE(outcome.shots, plain.shots) << name << ": the power-up is no shortcut";
        }
    }
}

// Each entry needs its own shortcut replay as well as the level's shipped solution; the test stops
// if either cannot be loaded.
INSTANTIATE_TEST_SUITE_P(World6, PowerUpShortcutTest,
                         ::testing::Values(ShortcutLevel{6, 4, PowerUp::Penetrate},
                                           ShortcutLevel{6, 5, PowerUp::BlackHole}),
                         [](const ::testing::TestParamInfo<ShortcutLevel>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level) + "_" + Name(info.param.powerUp);
                         });

}  // namespace
