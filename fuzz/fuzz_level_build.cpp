// Level text built into a play scene and run for a few hundred frames with two shots, then torn
// down. Whatever the text, the frames run, every body stays finite, and the teardown leaves no item,
// joint, cannon, dock or rope registered and no world behind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "Rope.h"
#include "SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/UserDefaults.h"
#include "fuzz_support.h"

namespace {

// At 1/60 s a frame this is five seconds of play.
constexpr int FRAMES = 300;
// These must stay in ascending order, because the loop compares the frame only with the next
// unfired entry. The loop's limit of 2 has to match the number of entries.
constexpr int SHOT_FRAMES[] = {120, 220};

// Sets up what lasts for the whole process, once for all inputs. The silent backend is in place
// before SoundManager starts, and the empty handler swallows message boxes.
void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzz::Root(true);
    engine::setMessageBoxHandler([](const std::string&, const std::string&) {});
    engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
    SoundManager::Instance()->init();
    engine::UserDefaults::resetInstance();
    GameStatus::GameStatusInit();
}

// Measures y from the opposite edge of the 480-high frame, so 200 is queued as 280. The frame run
// in between lets the press be handled before the release is queued; the release waits for the
// caller's next mainLoop.
void Tap(engine::Director* d, float x, float y) {
    const std::vector<engine::Vec2> at = {engine::Vec2(x, 480.f - y)};
    d->queueTouches(static_cast<int>(engine::TouchPhase::Began), {0}, at);
    d->mainLoop(1.f / 60.f);
    d->queueTouches(static_cast<int>(engine::TouchPhase::Ended), {0}, at);
}

// With no world there is nothing to check, which counts as finite.
bool BodiesFinite() {
    if (GameLayer::s_ptrWorld == nullptr) return true;
    for (b2Body* b = GameLayer::s_ptrWorld->GetBodyList(); b; b = b->GetNext()) {
        const b2Vec2 p = b->GetPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(b->GetAngle())) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    SetUpOnce();
    fuzz::Log().clear();
    const fuzz::fs::path& root = fuzz::Root(true);
    GameStatus::s_ReadDataFromZipFile = false;
    // The input takes the place of chapter 1, level 1, the same pair that is selected as current
    // below.
    fuzz::WriteFile(root / "assets" / GameLevelData::GetLevelFilePath(1, 1),
                    std::string(reinterpret_cast<const char*>(bytes), size));

    engine::Director* d = engine::Director::getInstance();
    // Statics outlive a run, so the director and the game flags are set afresh here to keep one
    // input from affecting the next.
    d->reset();
    d->setRenderer(nullptr);
    d->setFixedDeltaTime(1.f / 60.f);
    d->setFrameSize(800, 480);
    d->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
    JniUtils::s_bWindowHasFocus = true;
    GameStatus::s_HasGaveGameItem = true;
    GameStatus::s_IsShowingWinDlg = false;
    GameLevelData::s_CurrentChapter = 1;
    GameLevelData::s_CurrentLevel = 1;
    // A fixed seed gives the drand48 family the same sequence each run, so a failing input can be
    // replayed.
    srand48(0x1234ABCD);

    d->runWithScene(GameLayer::CreateGameScene());
    int shot = 0;
    for (int frame = 1; frame <= FRAMES; ++frame) {
        if (shot < 2 && frame == SHOT_FRAMES[shot]) {
            // The taps land at (560, 200) and (660, 280). Each one runs an extra frame of its own,
            // so a run has 302 frames.
            Tap(d, 560.f + 100.f * shot, 200.f + 80.f * shot);
            ++shot;
        }
        d->mainLoop(1.f / 60.f);
        fuzz::Require(BodiesFinite(), "every body stays finite");
    }

    // The reset has to come before the checks, which look at what is left once the scene is gone.
    d->reset();
    fuzz::Require(GameLayer::s_GameItems.empty(), "the teardown leaves no item registered");
    fuzz::Require(GameLayer::s_Joints.empty(), "the teardown leaves no joint registered");
    fuzz::Require(Cannon::s_Cannons.empty(), "the teardown leaves no cannon registered");
    fuzz::Require(CannonDock::s_CannonDocks.empty(), "the teardown leaves no dock registered");
    fuzz::Require(Rope::s_VRopes.empty(), "the teardown leaves no rope");
    fuzz::Require(GameLayer::s_ptrWorld == nullptr, "the teardown leaves no world");
    return 0;
}
