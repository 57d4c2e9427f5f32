// The levels of ropes, pulleys and swing items need them: their shipped solution no longer passes
// when a chain cannot break, a swing item stands still, or the shot that sets the rope or pulley
// going is left out.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "GameLayer.h"
#include "RopeSegment.h"
#include "SwingItem.h"
#include "level_runner.h"

namespace {

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

// Takes the chain joints out of the level's joint registry: they still hold, but a hit looks for a
// joint to break and finds none. True when the level has a chain.
bool MakeChainsUnbreakable() {
    bool found = false;
    for (auto it = GameLayer::s_Joints.begin(); it != GameLayer::s_Joints.end();) {
        if (it->first.find(RopeSegment::ROPE_REVOLUTE_JOINT + "_") == 0) {
            it = GameLayer::s_Joints.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

// Stops every swing item where it stands; true when the level has one.
bool StopSwingItems() {
    bool found = false;
    for (auto& entry : GameLayer::s_GameItems)
        if (auto* swing = dynamic_cast<SwingItem*>(entry.second)) {
            swing->m_Velocity.SetZero();
            if (swing->m_pBody) swing->m_pBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
            found = true;
        }
    return found;
}

// The script without its n-th tap (taps counted from 1 by their frames).
Replay::Script WithoutTap(const Replay::Script& script, int n) {
    std::set<unsigned> frames;
    for (const Replay::TouchEvent& e : script.events) frames.insert(e.frame);
    if (n < 1 || n > int(frames.size())) return script;
    const unsigned dropped = *std::next(frames.begin(), n - 1);
    Replay::Script out = script;
    out.events.clear();
    for (const Replay::TouchEvent& e : script.events)
        if (e.frame != dropped) out.events.push_back(e);
    return out;
}

struct RopeLevel {
    int world, level;
    const char* what;
    bool holdChains;  // the chains cannot break
    bool holdSwings;  // the swing items stand still
    int skipTap;      // 0, or the tap left out
};

void PrintTo(const RopeLevel& c, std::ostream* os) {
    *os << "level " << c.world << "-" << c.level << " " << c.what;
}

class RopeLevelTest : public ::testing::TestWithParam<RopeLevel> {};

TEST_P(RopeLevelTest, SolutionFailsWithoutIt) {
    const RopeLevel& c = GetParam();
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;

    // The whole solution passes as it is: what fails below fails for what was taken away.
    ASSERT_TRUE(level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames).passed) << name;

    if (c.skipTap) {
        const Replay::Script shorter = WithoutTap(script, c.skipTap);
        ASSERT_LT(shorter.events.size(), script.events.size()) << name << " has no tap " << c.skipTap;
        script = shorter;
    }
    bool prepared = false, found = !c.holdChains && !c.holdSwings;
    const level_test::Outcome outcome =
        level_test::RunLevel(c.world, c.level, script, kAssetDir, kMaxFrames, 30, [&](unsigned) {
            if (prepared || !Replay::IsLevelRunning()) return;
            prepared = true;
            if (c.holdChains) found = MakeChainsUnbreakable();
            if (c.holdSwings) found = StopSwingItems();
        });
    ASSERT_TRUE(outcome.started) << name;
    EXPECT_TRUE(found) << name << " has nothing to hold still";
    EXPECT_FALSE(outcome.passed) << name << " passes without " << c.what;
}

INSTANTIATE_TEST_SUITE_P(World3, RopeLevelTest,
                         ::testing::Values(RopeLevel{3, 1, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 2, "the_crate_in_the_tray", false, false, 1},
                                           RopeLevel{3, 3, "the_moving_gate", false, true, 0},
                                           RopeLevel{3, 5, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 6, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 6, "the_moving_gate", false, true, 0},
                                           RopeLevel{3, 7, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 8, "the_sliding_hatch", false, true, 0},
                                           RopeLevel{3, 9, "a_ragdoll_in_the_tray", false, false, 1},
                                           RopeLevel{3, 10, "the_crate_in_the_tray", false, false, 1},
                                           RopeLevel{3, 11, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 11, "the_heavy_cannon", false, false, 1},
                                           RopeLevel{3, 12, "a_ragdoll_in_the_tray", false, false, 1},
                                           RopeLevel{3, 13, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 13, "the_roll_back", false, false, 1},
                                           RopeLevel{3, 14, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 14, "the_moving_gate", false, true, 0},
                                           RopeLevel{3, 15, "breaking_the_chain", true, false, 0},
                                           RopeLevel{3, 15, "the_moving_gate", false, true, 0}),
                         [](const ::testing::TestParamInfo<RopeLevel>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level) + "_" + info.param.what;
                         });

}  // namespace
