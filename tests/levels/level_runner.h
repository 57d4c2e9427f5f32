#pragma once
// Plays a shipped level in this process the way the headless host does: a Director with the null
// renderer (or another) at a fixed 1/60 s, the built assets, a fresh writable directory, the default
// random sequence, and a replay fed in before every frame.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Cannon.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "Replay.h"
#include "SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/UserDefaults.h"

namespace level_test {

struct Outcome {
    bool started = false;  // the level ran (its survey ended)
    bool passed = false;
    int shots = 0;
    int stars = 0;
    int threeStarShots = 0;
    unsigned frames = 0;  // host frames run
};

struct ShippedLevel {
    int world = 0;
    int level = 0;
    std::string name;  // "1-3"
};

// How ctest and failure messages name a case.
inline void PrintTo(const ShippedLevel& level, std::ostream* out) {
    *out << "level " << level.name;
}

// Every level that has a source W-L.level or a solution W-L.replay in `dir`, once, in play order; a
// level that lacks either fails its tests instead of going untested.
inline std::vector<ShippedLevel> ShippedLevels(const std::string& dir) {
    namespace fs = std::filesystem;
    std::set<std::pair<int, int>> found;
    const std::regex pattern("([0-9]+)-([0-9]+)\\.(level|replay)");
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, pattern)) found.insert({std::stoi(m[1]), std::stoi(m[2])});
    }
    std::vector<ShippedLevel> levels;
    for (const auto& wl : found)
        levels.push_back({wl.first, wl.second, std::to_string(wl.first) + "-" + std::to_string(wl.second)});
    return levels;
}

inline GameLayer* PlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

// Runs `script` on world/level for at most `maxFrames` host frames, stopping `settleFrames` after
// the pass. `everyFrame` (optional) sees each frame's number after it ran. With `freshInstall` the
// one-time gift of world 1, level 5 is still due and the HUD hands it out before play starts.
// `renderer` (optional) draws instead of the null renderer, on an 800 x 480 surface.
inline Outcome RunLevelFrom(int world, int level, const Replay::Script& script,
                            const std::vector<std::string>& searchPaths, unsigned maxFrames,
                            unsigned settleFrames = 30,
                            const std::function<void(unsigned)>& everyFrame = nullptr,
                            bool freshInstall = false, std::unique_ptr<engine::Renderer> renderer = nullptr);

inline Outcome RunLevel(int world, int level, const Replay::Script& script, const std::string& assetDir,
                        unsigned maxFrames, unsigned settleFrames = 30,
                        const std::function<void(unsigned)>& everyFrame = nullptr,
                        bool freshInstall = false, std::unique_ptr<engine::Renderer> renderer = nullptr) {
    return RunLevelFrom(world, level, script, {assetDir}, maxFrames, settleFrames, everyFrame, freshInstall,
                        std::move(renderer));
}

// As RunLevel, with the assets looked up along `searchPaths` (a level of the test's own first).
inline Outcome RunLevelFrom(int world, int level, const Replay::Script& script,
                            const std::vector<std::string>& searchPaths, unsigned maxFrames,
                            unsigned settleFrames, const std::function<void(unsigned)>& everyFrame,
                            bool freshInstall, std::unique_ptr<engine::Renderer> renderer) {
    namespace fs = std::filesystem;
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    if (!renderer) renderer = std::make_unique<engine::NullRenderer>();
    director->setRenderer(std::move(renderer));
    director->setFrameSize(800, 480);
    director->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
    director->setFixedDeltaTime(1.f / 60.f);

    char pattern[] = "/tmp/ta2-levels-XXXXXX";
    const fs::path writable = mkdtemp(pattern) ? fs::path(pattern) : fs::temp_directory_path();
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
    engine::FileUtils::getInstance()->setWritablePath(writable.string() + "/");
    engine::UserDefaults::resetInstance();
    engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
    GameStatus::s_ReadDataFromZipFile = true;
    srand48(0x1234ABCD);

    Outcome outcome;
    if (Replay::StartLevel(world, level)) {
        if (!freshInstall) GameStatus::s_HasGaveGameItem = true;
        Replay::Player player(script);
        unsigned passedAt = 0;
        while (outcome.frames < maxFrames) {
            player.BeforeFrame();
            director->mainLoop();
            ++outcome.frames;
            if (everyFrame) everyFrame(outcome.frames);
            outcome.started = outcome.started || Replay::IsLevelRunning();
            const Replay::Summary summary = Replay::CurrentSummary();
            if (summary.passed && passedAt == 0) passedAt = outcome.frames;
            if (passedAt && outcome.frames >= passedAt + settleFrames) break;
        }
        const Replay::Summary summary = Replay::CurrentSummary();
        outcome.passed = summary.passed;
        outcome.shots = summary.shots;
        outcome.stars = summary.stars;
        if (GameLayer* layer = PlayLayer()) outcome.threeStarShots = layer->m_nThreeStarRagdolls;
    }
    director->reset();
    std::error_code ignored;
    fs::remove_all(writable, ignored);
    return outcome;
}

}  // namespace level_test
