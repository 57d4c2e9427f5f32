/*
 * Plays one level with a script of taps, without drawing or sound, and reports what came of it and
 * when a further shot could go. Simulate first puts the engine's global state back to a known
 * start, then steps the main loop frame by frame and reads the game's objects after each step.
 * Until all the taps have fired it only waits; from then on it measures the distance to the apple
 * and collects shot options. A pass, a tap without effect, the end of the follow time or the frame
 * limit stops the run.
 */
#include "Simulation.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Apple.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "RagdollPart.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/UserDefaults.h"

namespace solver {

namespace {

// Grows over all Simulate calls of the process and is not reset between them.
unsigned long long s_frames = 0;

// Null while no scene runs or the running one has no play layer, so callers must check it each
// frame.
GameLayer* PlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

// The play layer would take a tap now and the active cannon would turn and fire.
bool CannonReady(const GameLayer* layer, const Cannon* cannon) {
    if (!layer || !cannon || !cannon->m_pBody || cannon->m_bIsDismissed) return false;
    if (!GameStatus::s_ShouldUpdate || GameStatus::s_IsShowingWinDlg || !layer->m_bWorldRunning ||
        !GameLayer::s_bTouchEnable || GameStatus::s_IsShowingPauseDlg || GameStatus::s_IsShowingShopDlg)
        return false;
    if (cannon->m_bHasShot || cannon->m_bRotatingToTarget) return false;
    // Once the dust has started the cannon counts as ready only when its action is done; without
    // an action to ask it stays not ready.
    return !cannon->m_bDustStarted || (cannon->m_pDustAction && cannon->m_pDustAction->isDone());
}

const GameItem* FindApple() {
    for (const auto& entry : GameLayer::s_GameItems)
        if (const Apple* apple = dynamic_cast<const Apple*>(entry.second)) return apple;
    return nullptr;
}

// Measured between the positions of the bodies, not their outlines, so even a touch gives more
// than 0 as a rule. Without an apple or any usable part the result is 1e9, which leaves a running
// minimum as it was.
float ClosestPartDistance(const GameItem* apple) {
    if (!apple || !apple->m_pBody) return 1e9f;
    const b2Vec2 a = apple->m_pBody->GetPosition();
    float best = 1e9f;
    for (const Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls) {
        if (!ragdoll) continue;
        for (const RagdollPart* part :
             {ragdoll->m_pChest, ragdoll->m_pHead, ragdoll->m_pLeftArm, ragdoll->m_pLeftHand,
              ragdoll->m_pRightArm, ragdoll->m_pRightHand, ragdoll->m_pLeftLeg, ragdoll->m_pLeftFoot,
              ragdoll->m_pRightLeg, ragdoll->m_pRightFoot}) {
            if (!part || !part->m_pBody) continue;
            const float d = (part->m_pBody->GetPosition() - a).Length() * GameConstants::PTM_RATIO;
            if (std::isfinite(d) && d < best) best = d;
        }
    }
    return best;
}

// A fired ragdoll is still awake and in the level: what it does next may pass the level.
bool RagdollMoving() {
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls) {
        if (!ragdoll || !ragdoll->m_pChest || !ragdoll->m_pChest->m_pBody) continue;
        // The chest stands for the whole ragdoll: limbs that still twitch after it sleeps do not
        // prolong the run.
        const b2Body* chest = ragdoll->m_pChest->m_pBody;
        if (chest->IsEnabled() && chest->IsAwake() && !ragdoll->IsOutOfView()) return true;
    }
    return false;
}

// Needs a cannon and a layer that exist, which CannonReady has checked. What it returns is valid
// for this frame's layer position only.
ShotOption OptionNow(GameLayer* layer, Cannon* cannon, unsigned frame, const char* why) {
    ShotOption option;
    option.frame = frame;
    option.cannon = cannon->GetCannonIndex();
    const engine::Vec2 pivot = cannon->GetJointPoint();
    const engine::Vec2 screen = layer->convertToWorldSpace(pivot);
    // A second point 100 world points to the right yields the zoom: if the two land at x = 200 and
    // x = 250, the scale is 0.5.
    const engine::Vec2 unit = layer->convertToWorldSpace(pivot + engine::Vec2(100.f, 0.f));
    option.pivotX = screen.x;
    option.pivotY = screen.y;
    option.scale = (unit.x - screen.x) / 100.f;
    option.dockAngle = cannon->m_fDockAngle;
    option.onWindMill = cannon->m_pCannonDock && cannon->m_pCannonDock->IsJointedWithWindMill();
    option.why = why;
    return option;
}

}  // namespace

namespace {

const uint64_t FNV_OFFSET = 1469598103934665603ull, FNV_PRIME = 1099511628211ull;

uint64_t Mix(uint64_t hash, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

}  // namespace

uint64_t WorldHash() {
    const b2World* world = GameLayer::s_ptrWorld;
    if (!world) return 0;
    uint64_t hash = FNV_OFFSET;
    for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
        // Six floats in an array have no padding between them, so no undefined bytes get into the
        // hash.
        const float values[6] = {p.x, p.y, body->GetAngle(), v.x, v.y, body->GetAngularVelocity()};
        hash = Mix(hash, values, sizeof values);
    }
    return hash;
}

// A run of 0 means that nothing has been folded in yet, and the fold begins from the offset.
uint64_t FoldHash(uint64_t run, uint64_t frame) {
    return Mix(run ? run : FNV_OFFSET, &frame, sizeof frame);
}

unsigned long long SimulatedFrames() {
    return s_frames;
}

// Leaves the director reset, and the result holds only values, so nothing in it points into the
// level that was played.
SimResult Simulate(int world, int level, const Replay::Script& script, const SimSettings& settings) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(std::make_unique<engine::NullRenderer>());
    // Frame and design size agree, so design points are screen points, and the 796 and 476 in the
    // search's TapFor are this size less a margin of 4.
    director->setFrameSize(800, 480);
    director->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
    director->setFixedDeltaTime(1.f / 60.f);
    if (settings.overlayDir.empty())
        engine::FileUtils::getInstance()->setSearchPaths({settings.assetDir});
    else
        engine::FileUtils::getInstance()->setSearchPaths({settings.overlayDir, settings.assetDir});
    engine::FileUtils::getInstance()->setWritablePath(settings.writableDir);
    engine::UserDefaults::resetInstance();
    engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
    GameStatus::s_ReadDataFromZipFile = true;
    // The generator's state belongs to the process, so without this a run would depend on those
    // before it.
    srand48(0x1234ABCD);

    SimResult result;
    // A tap is counted by its Began event; the Ended event adds nothing.
    int taps = 0;
    unsigned lastTap = 0;
    for (const Replay::TouchEvent& e : script.events)
        if (e.phase == Replay::Phase::Began) {
            ++taps;
            lastTap = e.frame;
        }
    if (!Replay::StartLevel(world, level)) return result;
    GameStatus::s_HasGaveGameItem = true;
    Replay::Player player(script);
    const GameItem* apple = nullptr;
    unsigned lastShotFrame = 0;  // play frame in which the last tap's ragdoll left
    int cannonAtLastShot = 0;
    bool readyBefore = false, haveFirst = false, haveSwitch = false, haveSettled = false;
    engine::Vec2 layerBefore;
    unsigned stableFrames = 0;
    unsigned passedAt = 0;
    while (result.frames < settings.maxFrames) {
        // Must come before the main loop, so that the touches of this frame are there when the
        // game steps.
        player.BeforeFrame();
        director->mainLoop();
        ++result.frames;
        ++s_frames;
        GameLayer* layer = PlayLayer();
        if (!result.started && Replay::IsLevelRunning()) result.started = true;
        if (!result.started || !layer) continue;
        result.stateHash = FoldHash(result.stateHash, WorldHash());
        const unsigned now = player.Now();
        result.playFrames = now;
        if (!apple) apple = FindApple();
        const int shots = GameStatus::s_CurrentLevelRagdollNum;
        if (shots != result.shots) {
            result.shots = shots;
            // Only the last tap's ragdoll starts the follow time. Clearing readyBefore demands two
            // fresh ready frames after the shot, and the cannon noted here is what a later switch
            // is compared with.
            if (shots == taps) {
                lastShotFrame = now;
                Cannon* active = Cannon::GetActiveCannon();
                cannonAtLastShot = active ? active->GetCannonIndex() : 0;
                readyBefore = false;
            }
        }
        const Replay::Summary summary = Replay::CurrentSummary();
        if (summary.passed && !passedAt) {
            passedAt = now;
            result.passed = true;
            result.passFrame = now;
        }
        // A pass ends the run two play frames later: passed in frame 500, the loop stops at 502.
        // Nothing else is measured in between.
        if (passedAt) {
            if (now >= passedAt + 2) break;
            continue;
        }
        // With no taps this is true at once, which is how the root run gets to its first option.
        const bool fired = result.shots >= taps && (taps == 0 || lastShotFrame > 0);
        // With the last tap in frame 300 the run is given up at 361, and allFired stays false.
        if (!fired) {
            // A tap that fired nothing: the script is not a line of shots.
            if (now > lastTap + 60) break;
            continue;
        }
        result.allFired = true;
        if (taps > 0) result.minDistance = std::fmin(result.minDistance, ClosestPartDistance(apple));

        const engine::Vec2 position = layer->getPosition();
        // Counts the frames in which the layer has stood still. The later options wait for three,
        // because their pivot is a screen position and would be off if the view were still moving
        // when the tap comes.
        stableFrames = position == layerBefore ? stableFrames + 1 : 0;
        layerBefore = position;
        Cannon* cannon = Cannon::GetActiveCannon();
        // Ready in both the previous frame and this one means that a tap in this very frame would
        // land and lift on a ready cannon. After a last tap at 300, lifted at 301, the earliest
        // option is frame 302.
        const bool ready = CannonReady(layer, cannon);
        // A tap in frame F lands in the state after frame F - 1 and lifts in the state after F.
        if (ready && readyBefore && now > lastTap + 1) {
            if (!haveFirst) {
                result.next.push_back(OptionNow(layer, cannon, now, "first"));
                haveFirst = true;
            }
            if (!haveSwitch && taps > 0 && cannon->GetCannonIndex() != cannonAtLastShot &&
                stableFrames >= 3) {
                result.next.push_back(OptionNow(layer, cannon, now, "switch"));
                haveSwitch = true;
            }
            // With the default 150 frames and a shot that left in frame 400, this comes no sooner
            // than frame 550. It may fall on the same frame as another option.
            if (!haveSettled && taps > 0 && now >= lastShotFrame + settings.settleFrames &&
                stableFrames >= 3) {
                result.next.push_back(OptionNow(layer, cannon, now, "settled"));
                haveSettled = true;
            }
        }
        readyBefore = ready;
        if (taps == 0 && haveFirst) break;  // the level's first shot needs nothing more
        // With the defaults and a shot in frame 400 the run goes on to 760, and past that only
        // while a ragdoll moves, at most to 2200.
        if (taps > 0 && now >= lastShotFrame + settings.followFrames &&
            (now >= lastShotFrame + settings.longestFollow || !RagdollMoving()))
            break;
    }
    director->reset();
    return result;
}

}  // namespace solver
