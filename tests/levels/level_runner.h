#pragma once
// Plays a shipped level in this process the way the headless host does: a Director with the null
// renderer at a fixed 1/60 s, the built assets, a fresh writable directory, the default random
// sequence, and a replay fed in before every frame.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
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

inline GameLayer* PlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

// Runs `script` on world/level for at most `maxFrames` host frames, stopping `settleFrames` after
// the pass. `everyFrame` (optional) sees each frame's number after it ran. With `freshInstall` the
// one-time gift of world 1, level 5 is still due and the HUD hands it out before play starts.
inline Outcome RunLevelFrom(int world, int level, const Replay::Script& script,
                            const std::vector<std::string>& searchPaths, unsigned maxFrames,
                            unsigned settleFrames = 30,
                            const std::function<void(unsigned)>& everyFrame = nullptr,
                            bool freshInstall = false);

inline Outcome RunLevel(int world, int level, const Replay::Script& script, const std::string& assetDir,
                        unsigned maxFrames, unsigned settleFrames = 30,
                        const std::function<void(unsigned)>& everyFrame = nullptr,
                        bool freshInstall = false) {
    return RunLevelFrom(world, level, script, {assetDir}, maxFrames, settleFrames, everyFrame, freshInstall);
}

// As RunLevel, with the assets looked up along `searchPaths` (a level of the test's own first).
inline Outcome RunLevelFrom(int world, int level, const Replay::Script& script,
                            const std::vector<std::string>& searchPaths, unsigned maxFrames,
                            unsigned settleFrames, const std::function<void(unsigned)>& everyFrame,
                            bool freshInstall) {
    namespace fs = std::filesystem;
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(std::make_unique<engine::NullRenderer>());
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
