// The garden levels need what they teach: their shipped solution, replayed with the loose pieces
// glued in place (a lid or a stack that cannot be knocked away), the green boards gone dull or the
// wheeled cannon's wheels locked, no longer passes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CannonDock.h"
#include "GameItem.h"
#include "WheelCannonDock.h"
#include "level_runner.h"

namespace {

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";
const unsigned kMaxFrames = 60 * 60;

enum class Spoil { Glue, Dull, LockWheels };

// Spoils every item whose name starts with `prefix`; how many it found.
int SpoilItems(const std::string& prefix, Spoil spoil) {
    int found = 0;
    if (spoil == Spoil::LockWheels) {
        // The docks are not in the level registry: they have a list of their own.
        for (CannonDock* dock : CannonDock::s_CannonDocks) {
            auto* wheels = dynamic_cast<WheelCannonDock*>(dock);
            if (wheels == nullptr || wheels->GetBody() == nullptr) continue;
            wheels->GetBody()->SetType(b2_staticBody);
            ++found;
        }
        return found;
    }
    for (auto& entry : GameLayer::s_GameItems) {
        if (entry.first.rfind(prefix, 0) != 0) continue;
        auto* item = dynamic_cast<GameItem*>(entry.second);
        if (item == nullptr || item->m_pBody == nullptr) continue;
        ++found;
        if (spoil == Spoil::Glue) {
            item->m_pBody->SetType(b2_staticBody);
        } else {
            for (b2Fixture* f = item->m_pBody->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(0.f);
        }
    }
    return found;
}

const char* SpoilName(Spoil spoil) {
    switch (spoil) {
        case Spoil::Glue:
            return "Glued";
        case Spoil::Dull:
            return "Dull";
        case Spoil::LockWheels:
            return "WheelsLocked";
    }
    return "";
}

struct GardenLevel {
    int level;
    const char* prefix;  // the items that carry the mechanic
    Spoil spoil;
    const char* what;
};

void PrintTo(const GardenLevel& c, std::ostream* os) {
    *os << "level 1-" << c.level << " " << c.what;
}

class GardenLevelTest : public ::testing::TestWithParam<GardenLevel> {};

TEST_P(GardenLevelTest, SolutionFailsWithoutItsMechanic) {
    const GardenLevel& c = GetParam();
    const std::string name = "1-" + std::to_string(c.level);
    Replay::Script script;
    std::string error;
    ASSERT_TRUE(Replay::Load(kLevelDir + "/" + name + ".replay", script, error)) << error;
    bool spoiled = false;
    int found = 0;
    const level_test::Outcome outcome =
        level_test::RunLevel(1, c.level, script, kAssetDir, kMaxFrames, 30, [&](unsigned) {
            if (spoiled || !Replay::IsLevelRunning()) return;
            spoiled = true;
            found = SpoilItems(c.prefix, c.spoil);
        });
    ASSERT_TRUE(outcome.started) << name;
    EXPECT_GT(found, 0) << name << " has no " << c.prefix;
    EXPECT_FALSE(outcome.passed) << name << " passes with " << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    World1, GardenLevelTest,
    ::testing::Values(GardenLevel{6, "Box_", Spoil::Glue, "its stack glued"},
                      GardenLevel{7, "Bouncy_", Spoil::Dull, "its board dull"},
                      GardenLevel{12, "CupLid_", Spoil::Glue, "its lid glued"},
                      GardenLevel{13, "CupLid_", Spoil::Glue, "its lid glued"},
                      GardenLevel{14, "CupLid_", Spoil::Glue, "its lid glued"},
                      GardenLevel{15, "CupLid_", Spoil::Glue, "its lid glued"},
                      GardenLevel{11, "WheelCannonDock_", Spoil::LockWheels, "its wheels locked"},
                      GardenLevel{15, "WheelCannonDock_", Spoil::LockWheels, "its wheels locked"}),
    [](const ::testing::TestParamInfo<GardenLevel>& info) {
        return "Level1_" + std::to_string(info.param.level) + "_" + SpoilName(info.param.spoil);
    });

}  // namespace
