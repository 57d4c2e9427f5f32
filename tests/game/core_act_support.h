#pragma once
// Shared set-up of the ragdoll, cannon, contact, camera and apple tests: the play fixture with the
// built sprite sheets on the search path (real part and barrel sizes), small levels written as
// fixtures, and helpers to find the pieces of a running level.

#include <string>
#include <vector>

#include "Apple.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "GameLayer.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Touch.h"
#include "play_support.h"

namespace core_test {

using play_test::Box;

// A level in a world of its own theme-wise ordinary (world 2 plays in the station theme).
constexpr int kWorld = 2;
constexpr int kLevel = 7;

inline PropMap Config(int threeStar = 2) {
    return {{"ItemName", "LevelConfig"}, {"3StarRagdolls", std::to_string(threeStar)}};
}

// One screen at the default zoom: the window shows exactly this area with the camera at its start.
inline PropMap Overview(int x = 400, int y = 240, int w = 1194, int h = 716) {
    return {{"ItemName", "Overview"}, {"ItemType", "OverviewBackground"}, {"x", std::to_string(x)},
            {"y", std::to_string(y)}, {"width", std::to_string(w)},       {"height", std::to_string(h)}};
}

inline PropMap Dock(const std::string& name, const std::string& type, int x, int y,
                    const PropMap& extra = {}) {
    PropMap props = {{"ItemName", name},
                     {"ItemType", type},
                     {"x", std::to_string(x)},
                     {"y", std::to_string(y)},
                     {"width", "68"},
                     {"height", "56"},
                     {"ItemBodyType", "static"},
                     {"ItemResource", "GameItems/Common/" + type + ".png"},
                     {"LayerX", "400"},
                     {"LayerY", "240"}};
    for (const auto& p : extra) props[p.first] = p.second;
    return props;
}

inline PropMap AppleAt(int x, int y) {
    return {{"ItemName", "Apple_1"},   {"ItemType", "Apple"}, {"x", std::to_string(x)},
            {"y", std::to_string(y)},  {"width", "80"},       {"height", "80"},
            {"ItemBodyType", "static"}};
}

inline PropMap Ground() {
    return Box("Ground_1", 400, -90, 1400, 56, "static");
}

class CoreActFixture : public play_test::PlayFixture {
protected:
    void SetUp() override {
        play_test::PlayFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({(m_root / "assets").string(),
                                                          std::string(TA2_BINARY_DIR) + "/assets",
                                                          std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
        // Marks a step sets and the next frame acts on; a test may leave one behind.
        GameLayer::s_bHasRagdollTouchedApple = false;
        Cannon::s_bActivateCannon = false;
    }

    // Writes and plays a level, and runs it until its survey is over.
    GameLayer* PlayLevel(const std::vector<PropMap>& items) {
        WriteLevel(kWorld, kLevel, items);
        GameLayer* layer = Play(kWorld, kLevel);
        for (int i = 0; i < 600 && layer && !layer->m_bWorldRunning; ++i) Frames(1);
        return layer;
    }

    // A flat level: ground, one plain dock at (100, 0) (pivot (100, 16)) and the apple far right.
    GameLayer* PlayBasicLevel(const std::vector<PropMap>& more = {}) {
        std::vector<PropMap> items = {Config(), Overview(), Ground(),
                                      Dock("CannonDock_1", "CannonDock", 100, 0), AppleAt(900, -20)};
        items.insert(items.end(), more.begin(), more.end());
        return PlayLevel(items);
    }

    static Ragdoll* Pool(std::vector<Ragdoll*>& pool, int index) {
        return index < static_cast<int>(pool.size()) ? pool[index] : nullptr;
    }

    static b2Vec2 ChestVelocity(Ragdoll* ragdoll) { return ragdoll->m_pChest->m_pBody->GetLinearVelocity(); }
    static engine::Vec2 ChestPoints(Ragdoll* ragdoll) {
        const b2Vec2 p = ragdoll->m_pChest->m_pBody->GetPosition();
        return engine::Vec2(p.x * 32.f, p.y * 32.f);
    }
    static bool Flying(Ragdoll* ragdoll) { return ragdoll && ragdoll->m_pChest->m_pBody->IsEnabled(); }

    // A touch as the dispatcher hands it on: window points, with where it was the event before.
    static engine::Touch MakeTouch(int id, engine::Vec2 at, engine::Vec2 before) {
        engine::Touch touch;
        touch.id = id;
        touch.location = at;
        touch.previousLocation = before;
        touch.startLocation = before;
        return touch;
    }
};

}  // namespace core_test
