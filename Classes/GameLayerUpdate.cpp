// The per-frame step of a level, the level pass, the stars, the end-of-level scatter, the skip
// sequence and the debug overlay.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Cannon.h"
#include "CannonDock.h"
#include "FrameClock.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "Help.h"
#include "JniUtils.h"
#include "LevelProblem.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "Rope.h"
#include "RopeSegment.h"
#include "ShopLayer.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {
// The longest step the world takes: a stalled frame never makes bodies jump or tunnel.
const float MAX_STEP = 0.04f;
const int VELOCITY_ITERATIONS = 20;
const int POSITION_ITERATIONS = 20;
// Extra shots beyond the three-star count that still give two stars.
const int TWO_STAR_MARGIN = 4;
const float FPS_REFRESH_INTERVAL = 0.1f;
const uint8_t VEIL_OPACITY = 76;  // of 255
}  // namespace

// The timers, the skip sequence and the debug overlay run before the s_ShouldUpdate check, so they
// go on while the level is halted, and they see the unclamped dt. After it the order is elements,
// physics step, ragdolls, cannons, docks, ropes, and the level pass last.
void GameLayer::Update(float dt) {
    FrameClock::Scope timed(FrameClock::s_UpdateSeconds);
    ++FrameClock::s_Updates;
    s_fNotBombExplodeTime += dt;
    s_fNotPlayBlackHoleAbsorbEffectTimer += dt;
    UpdateForSkipEffect(dt);
    if (GameStatus::s_IsDebug) ShowThreeStarAndFpf();
    if (!GameStatus::s_ShouldUpdate) return;
    // A frame of 0.1 s advances the level by 0.04 s, so on a slow device the game slows down
    // instead of taking larger steps.
    dt = std::min(dt, MAX_STEP);

    // The elements of this frame: one made during the frame (a respawned copy) starts updating with
    // the next, so a chain of copies cannot run away within a single frame. The registry's own
    // entries are held (an entry stays valid while others come and go; only this loop removes one),
    // so a frame costs no name lookups and no allocation once the list is long enough.
    std::vector<std::pair<ItemRegistry::iterator, VisioElement*>>& elements = m_vFrameElements;
    elements.clear();
    for (ItemRegistry::iterator it = s_GameItems.begin(); it != s_GameItems.end(); ++it)
        elements.emplace_back(it, it->second);
    const unsigned generation = s_nGameItemsGeneration;
    for (const auto& [entry, element] : elements) {
        // This has to come before the entry is touched: once the registry has been emptied, the
        // iterators and pointers gathered above no longer point at anything valid.
        if (s_nGameItemsGeneration != generation) break;  // the level's items went away meanwhile
        // Skipped: an element registered again under its name by another one.
        if (element == nullptr || entry->second != element) continue;
        element->Update(dt);
        if (!element->m_bShouldBeDestroyed) continue;
        // The joints go while the body is still there, then the entry leaves the registry, and the
        // element is deleted last, so the registry does not hold a dead pointer.
        if (GameItem* item = dynamic_cast<GameItem*>(element)) destroyJointsByBody(item->m_pBody);
        s_GameItems.erase(entry);
        delete element;
    }

    if (m_bWorldRunning && s_ptrWorld) {
        {
            FrameClock::Scope step(FrameClock::s_StepSeconds);
            s_ptrWorld->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
        }
        // The repair waits until Step has returned, because Box2D does not allow bodies to be
        // moved or joints to be destroyed while it is stepping.
        RepairBrokenBodies();
    }

    // The size is read again on each turn, so a ragdoll appended during the loop is updated in
    // this same frame, and growth of the vector does no harm to an index.
    for (size_t i = 0; i < RagdollManager::s_ActiveRagdolls.size(); ++i)
        if (Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[i]) ragdoll->Update(dt);
    RagdollManager::FinishClosedBlackHoles();
    // Only those there at the start: a dock that respawns adds its copy for the next frame.
    const size_t cannons = Cannon::s_Cannons.size();
    // Both bounds matter: with three cannons at the start, a fourth added meanwhile waits for the
    // next frame, and if the list shrinks the loop stops at its new end.
    for (size_t i = 0; i < cannons && i < Cannon::s_Cannons.size(); ++i) Cannon::s_Cannons[i]->Update(dt);
    const size_t docks = CannonDock::s_CannonDocks.size();
    for (size_t i = 0; i < docks && i < CannonDock::s_CannonDocks.size(); ++i)
        CannonDock::s_CannonDocks[i]->Update(dt);

    if (Cannon::s_bActivateCannon) {
        if (Cannon* active = Cannon::GetActiveCannon()) ReviewWorldByCannonDock(active->GetCannonDock());
        // The request is dropped even when there is no active cannon, so it cannot fire late in
        // some other frame.
        Cannon::s_bActivateCannon = false;
    }
    RopeSegment::Update();
    Rope::Update(dt);
    if (s_bHasRagdollTouchedApple) PassLevel();
}

// A body counts as broken when its position, angle or either velocity is NaN or infinite. It is
// put back at its item's initial place and angle, or at the world origin when no item belongs to
// it.
void GameLayer::RepairBrokenBodies() {
    for (b2Body* body = s_ptrWorld->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetPosition().IsValid() && std::isfinite(body->GetAngle()) &&
            body->GetLinearVelocity().IsValid() && std::isfinite(body->GetAngularVelocity()))
            continue;
        GameItem* item = GameItemOfBody(body);
        // The insert succeeds just the first time for a body, so the problem is reported once even
        // if the body has to be repaired again and again.
        if (m_ReportedBrokenBodies.insert(body).second)
            ReportLevelProblem(item ? item->m_strItemName : std::string("?"),
                               "its body left the numbers (an impossible joint or shape); it is put back");
        // An impossible joint may be what broke the body, so the joints go before it is put back;
        // otherwise the next step could break it again.
        destroyJointsByBody(body);
        if (item)
            body->SetTransform(b2Vec2(item->m_fInitX, item->m_fInitY), item->m_fInitAngle);
        else
            body->SetTransform(b2Vec2(0.f, 0.f), 0.f);
        // A NaN velocity would spoil the restored position in the next step, so both velocities
        // are zeroed as well.
        body->SetLinearVelocity(b2Vec2(0.f, 0.f));
        body->SetAngularVelocity(0.f);
    }
}

// The stars are worked out before anything else uses them, since DismissWorld and the tracking
// event both read s_CurrentLevelGetStars. An open shop is closed before the win dialog is created.
void GameLayer::PassLevel() {
    RagdollManager::ResetActiveRagdollBlackHoles();
    Help::s_bHasRagdollTouchedApple = true;
    calcLevelStars();

    if (GameUILayer* hud = GetUILayer()) {
        if (GameStatus::s_bIsShowWarFrameb) {
            hud->removeChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG, true);
            GameStatus::s_bIsShowWarFrameb = false;
        }
        if (GameStatus::s_IsShowingShopDlg) {
            // The shop closes as its back button closes it.
            if (auto* shop =
                    dynamic_cast<ShopLayer*>(hud->getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG)))
                shop->BackButtonCallBack(nullptr);
            else
                hud->DeleteTheShopLayer();
        }
        hud->CreatWin();
    }

    // Update calls PassLevel whenever this flag is set, so it must be cleared here or the level
    // would be passed again in the next frame. The flag of the same name in Help stays set.
    s_bHasRagdollTouchedApple = false;
    DestroyJoints();
    DismissWorld(GameStatus::s_CurrentLevelGetStars);
    JniUtils::GAEventTrack("playinginfo", "levelpass",
                           "biglevel:" + Utils::itoa(GameLevelData::s_CurrentChapter) +
                               ",smalllevel:" + Utils::itoa(GameLevelData::s_CurrentLevel) +
                               ",stars:" + Utils::itoa(GameStatus::s_CurrentLevelGetStars),
                           "1");
    Rope::RemoveRope();
}

// With a three-star count of 3, up to 3 shots give three stars, 4 to 7 give two, and 8 or more
// give one. The shots are those ShootRagdoll counted, so a failed one costs nothing.
void GameLayer::calcLevelStars() {
    const int shots = GameStatus::s_CurrentLevelRagdollNum;
    if (shots <= m_nThreeStarRagdolls)
        GameStatus::s_CurrentLevelGetStars = 3;
    else if (shots <= m_nThreeStarRagdolls + TWO_STAR_MARGIN)
        GameStatus::s_CurrentLevelGetStars = 2;
    else
        GameStatus::s_CurrentLevelGetStars = 1;
}

// PassLevel hands in the stars won, ShowSkipEffect hands in -1. Elements that are not game items
// are just hidden, and background elements are left as they are. Nothing is removed from the
// registry here.
void GameLayer::DismissWorld(int stars) {
    for (auto& entry : s_GameItems) {
        VisioElement* element = entry.second;
        if (element == nullptr) continue;
        if (GameItem* item = dynamic_cast<GameItem*>(element))
            item->Dismiss(stars);
        else if (!element->m_bIsBackgroundElement && element->m_pSprite)
            element->m_pSprite->setVisible(false);
    }
    for (size_t i = 0; i < Cannon::s_Cannons.size(); ++i) Cannon::s_Cannons[i]->Dismiss(stars);
    for (size_t i = 0; i < CannonDock::s_CannonDocks.size(); ++i)
        CannonDock::s_CannonDocks[i]->Dismiss(stars);
}

// ---- skip ----

void GameLayer::ShowSkipEffect() {
    // This starts the sequence; UpdateForSkipEffect, called from Update each frame, ends it after
    // SKIP_EFFECT_TIME.
    s_bIsShowingSkipEffect = true;
    m_fSkipTimer = 0.f;
    // A veil left from an earlier call is removed first, so that two do not lie over each other
    // and darken the level twice.
    if (m_pSkipVeil) m_pSkipVeil->removeFromParentAndCleanup(true);
    m_pSkipVeil = engine::LayerColor::create(engine::Color4B(0, 0, 0, VEIL_OPACITY), 5000.f, 3000.f);
    m_pSkipVeil->setPosition(engine::Vec2(0.f, 0.f));
    // The veil hangs on the layer's parent and not on the layer, so panning and zooming the level
    // do not move it.
    if (engine::Node* scene = getParent()) scene->addChild(m_pSkipVeil, 100);
    s_bHasPlayedSkipSound = false;
    DestroyJoints();
    DismissWorld(-1);
    Rope::RemoveRope();
}

// The sequence advances only while the world is marked as running. The sound plays in the first
// such frame, not in ShowSkipEffect itself.
void GameLayer::UpdateForSkipEffect(float dt) {
    if (!m_bWorldRunning || !s_bIsShowingSkipEffect) return;
    if (!s_bHasPlayedSkipSound) {
        SoundManager::Instance()->playSound(SoundManager::SOUND_SKIP_EFFECT);
        s_bHasPlayedSkipSound = true;
    }
    m_fSkipTimer += dt;
    if (m_fSkipTimer < SKIP_EFFECT_TIME) return;
    s_bIsShowingSkipEffect = false;
    m_fSkipTimer = 0.f;
    if (m_pSkipVeil) {
        m_pSkipVeil->removeFromParentAndCleanup(true);
        m_pSkipVeil = nullptr;
    }
    // Moving on comes last, when the flag, the timer and the veil are already reset.
    if (GameUILayer* hud = GetUILayer()) hud->PlayUINext(hud);
}

// ---- debug overlay ----

void GameLayer::ShowThreeStarAndFpf() {
    GameUILayer* hud = GetUILayer();
    if (hud == nullptr) return;
    const std::string threeStars = ":" + Utils::itoa(m_nThreeStarRagdolls);
    // Each label is created on first use and kept, so later frames change just its text.
    if (m_pThreeStarLabel == nullptr) {
        // In ASCII the colon comes directly after 9, so it continues the run of characters that
        // starts at 0.
        m_pThreeStarLabel = engine::LabelAtlas::create(threeStars, "GameUI/recharge/num.png", 17, 22, '0');
        m_pThreeStarLabel->setPosition(engine::Vec2(10.f, 10.f));
        hud->addChild(m_pThreeStarLabel, 10);
    } else {
        m_pThreeStarLabel->setString(threeStars);
    }
    if (m_pFpsLabel == nullptr) {
        m_pFpsLabel = engine::LabelAtlas::create("00.0", "fps_images.png", 12, 32, '.');
        m_pFpsLabel->setPosition(engine::Vec2(10.f, 40.f));
        hud->addChild(m_pFpsLabel, 10);
    }
    m_fDeltaTime = calculateDeltaTime();
    m_fFpsTime += m_fDeltaTime;
    ++m_nFrameCount;
    // The rate is an average over a little more than 0.1 s, which keeps the figure readable: 7
    // frames in 0.11 s show as 63.6.
    if (m_fFpsTime > FPS_REFRESH_INTERVAL) {
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", m_nFrameCount / m_fFpsTime);
        m_szFps = text;
        m_pFpsLabel->setString(m_szFps);
        m_nFrameCount = 0;
        m_fFpsTime = 0.f;
    }
}

// This measures real time between two calls, independent of dt. From 10 s 900000 µs to 11 s 100000
// µs it adds 1 and -0.8 to get 0.2 s. Without a clock reading or a previous time it gives 0, and a
// clock that was set back also gives 0 instead of a negative time.
float GameLayer::calculateDeltaTime() {
    timeval now;
    if (gettimeofday(&now, nullptr) != 0 || m_pLastTime == nullptr) return 0.f;
    const float delta =
        (now.tv_sec - m_pLastTime->tv_sec) + (now.tv_usec - m_pLastTime->tv_usec) / 1000000.0f;
    *m_pLastTime = now;
    return std::max(0.f, delta);
}
