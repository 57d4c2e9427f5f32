// Building a level: reset the attempt, load the level file, make its items, ropes, ragdolls,
// joints and cannons, start the scenery, then survey the level or start it at once.

#include <cstdlib>

#include "AssertMessage.h"
#include "BackgroundLayer.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "JointFactory.h"
#include "LevelProblem.h"
#include "PropReader.h"
#include "RagdollManager.h"
#include "ResourceManager.h"
#include "Rope.h"
#include "RopeSegment.h"
#include "SaveManager.h"
#include "Utils.h"
#include "engine/Log.h"

namespace {
// Turns the current chapter and level numbers into a level ready to play. InitNewLevel clears the
// last attempt, loads the property maps into s_GameScenesInfo and has that list walked twice,
// first for the elements and settings, then for the joints between them. Retry and next level only
// change the numbers or m_bIsNewLevel and then take the same path. That flag decides whether the
// level opens with a survey or runs at once.
const int LEVELS_PER_WORLD = 15;

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

namespace {
// The value itself has no meaning to the code, but another one would change the random course of
// the levels and so what a recorded solution meets.
const long LEVEL_RANDOM_SEED = 0x1234ABCD;
}  // namespace

bool GameLayer::InitNewLevel() {
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_GAME_PLAYING);
    GameStatus::s_IsShowingWinDlg = false;
    // An unfinished survey or flight would otherwise go on moving the layer after the reset, and
    // its closing callback would fire in the new level.
    stopAllActions();
    setPosition(engine::Vec2(0.f, 0.f));

    m_ptOverviewMin = m_ptOverviewMax = engine::Vec2(0.f, 0.f);
    m_ptLimitMin = m_ptLimitMax = engine::Vec2(0.f, 0.f);
    m_fTouchMoveDistance = 0.f;
    m_fTouchBeganX = m_fTouchBeganY = 0.f;
    m_fScale = DEFAULT_SCALE;
    m_vSurveyPoints.clear();
    m_bTapToShoot = false;
    m_bWorldRunning = false;
    m_nReviewIndex = 0;
    // A flight cut off by stopAllActions above does not reach FinishActiveCannon, so touch has to
    // be switched on again here.
    s_bTouchEnable = true;
    GameStatus::s_ShouldUpdate = true;
    GameStatus::s_CurrentLevelRagdollNum = 0;
    GameStatus::s_CurrentLevelGetStars = 0;
    GameStatus::s_CurrentLevelRewardCoins = 0;
    GameStatus::s_IsShowingPauseDlg = false;
    GameStatus::s_IsShowingShopDlg = false;
    GameStatus::s_IsShowingWinDlg = false;
    GameStatus::s_IsUsingBlackHoleRagdoll = false;
    GameStatus::s_IsUsingPenetrateRagdoll = false;
    GameStatus::s_IsUsingAttractionApple = false;

    const int world = GameLevelData::s_CurrentChapter;
    const int level = GameLevelData::s_CurrentLevel;
    GameStatus::s_ThisLevelIsPassed = SaveManager::isLevelPassed(world, level);

    // The old level goes before the load, so a level that fails to load leaves no items of the
    // last one behind.
    DestroyCurrentWorld();
    m_ReportedBrokenBodies.clear();
    std::string unloadable;
    if (!GameLevelData::Load(world, level, s_GameScenesInfo, unloadable)) {
        LeaveUnloadableLevel(unloadable);
        return false;
    }
    // Every level starts as if it were the first of its scene: a new physics world, the ragdolls
    // made again in it after the level's items, the same random numbers (stone pieces, flames,
    // puffs of wind). Whichever way the player came in, the same shots play out alike, so a
    // recorded solution replays after "next" or "retry" as it does on its own.
    RagdollManager::DestroyRagdolls();
    MakeWorld();
    srand48(LEVEL_RANDOM_SEED);
    CreateAim4GameScene();

    // A Box2D joint ties together two bodies that already exist, so the items and ragdolls come
    // before the joints.
    CreateGameItems4GameScene();
    RagdollManager::ResetAllRagdolls();
    CreateJoints4GameScene();
    RopeSegment::CreateRope();

    if (BackgroundLayer* background = GetBackgroundLayer()) {
        background->stopAllActions();
        background->setPosition(engine::Vec2(0.f, 0.f));
        // Without survey points the first dock's camera point stands in (the survey falls back to
        // the docks only later).
        engine::Vec2 first;
        if (!m_vSurveyPoints.empty())
            first = m_vSurveyPoints.front();
        else if (!CannonDock::s_CannonDocks.empty())
            first = engine::Vec2(CannonDock::s_CannonDocks.front()->m_fLayerX,
                                 CannonDock::s_CannonDocks.front()->m_fLayerY);
        background->InitNewLevel(first);
    }

    if (m_bIsNewLevel)
        StartSurvey();
    else
        m_bWorldRunning = true;

    setScale(m_fScale);
    // Needs the scale and the overview corners, which are both read while the items are created.
    ResetLimitPoint();

    JniUtils::GAEventTrack("playinginfo", "levelenter",
                           "biglevel:" + Utils::itoa(world) + ",smalllevel:" + Utils::itoa(level), "1");
    return true;
}

// The flag stays false for further retries until StartNextLevel sets it again, so the survey is
// shown once per level.
void GameLayer::RetryThisLevel() {
    m_bIsNewLevel = false;
    InitNewLevel();
}

// After level 15 the count goes on in the next chapter: chapter 2 level 15 leads to chapter 3
// level 1. The chapter has no upper limit here; a level that Load refuses ends in
// LeaveUnloadableLevel.
void GameLayer::StartNextLevel() {
    if (GameLevelData::s_CurrentLevel >= LEVELS_PER_WORLD) {
        GameLevelData::s_CurrentLevel = 1;
        GameLevelData::s_CurrentChapter += 1;
    } else {
        GameLevelData::s_CurrentLevel += 1;
    }
    m_bIsNewLevel = true;
    InitNewLevel();
}

void GameLayer::CreateGameItems4GameScene() {
    bool hasLevelConfig = false;
    for (PropMap& props : s_GameScenesInfo) {
        const std::string type = PropReader::Text(props, "ItemType");
        const std::string name = PropReader::Text(props, "ItemName");
        // CreateJoints4GameScene uses the same test the other way round, so an entry is handled by
        // one of the two passes and not by both.
        if (Contains(type, "Joint")) continue;
        if (name == "LevelConfig") {
            hasLevelConfig = true;
            HandleLevelConfig(props);
            continue;
        }
        if (type == "OverviewBackground") {
            HandleOverviewBackground(props);
            continue;
        }
        if (name == "Survey") {
            HandleSurvey(props);
            continue;
        }
        if (PropReader::Has(props, "BackgroundVisioElement")) continue;  // scenery: the background layer's

        VisioElement* element = VisioElement::CreateVisioElement(props, this);
        // Docks are reached through CannonDock::s_CannonDocks instead, so DestroyGameItems does
        // not delete them.
        if (element == nullptr || Contains(type, "CannonDock")) continue;
        if (s_GameItems.count(element->m_strItemName)) {
            engine::logError("%s is already there !", element->m_strItemName.c_str());
            GAME_ASSERT_MESSAGE();
            // Left unregistered it would stay in the world, never updated and never removed.
            delete element;
            continue;
        }
        s_GameItems[element->m_strItemName] = element;
    }
    if (!hasLevelConfig && !s_GameScenesInfo.empty())
        ReportLevelProblem("LevelConfig",
                           "the level has no configuration; scale %g and %d three-star shots apply",
                           DEFAULT_SCALE, m_nThreeStarRagdolls);
    Rope::CreateRope();
    RagdollManager::CreateRagdolls(this);
}

void GameLayer::HandleLevelConfig(PropMap& props) {
    m_fScale = PropReader::FloatOr(props, "LevelScale", "LevelConfig", DEFAULT_SCALE);
    // Written as a negated comparison so that NaN is caught as well; "<= 0" would let it through.
    if (!(m_fScale > 0.f)) {
        ReportLevelProblem("LevelConfig", "\"LevelScale\" %g is not positive; %g is used", m_fScale,
                           DEFAULT_SCALE);
        m_fScale = DEFAULT_SCALE;
    }
    float shots = 0.f;
    if (PropReader::Float(props, "3StarRagdolls", "LevelConfig", shots)) {
        m_nThreeStarRagdolls = static_cast<int>(shots);
    } else {
        // The count is not reset between levels, so what applies is zero in a fresh layer and
        // otherwise the value of the level played before.
        ReportLevelProblem("LevelConfig", "no usable \"3StarRagdolls\"; %d three-star shots apply",
                           m_nThreeStarRagdolls);
        GAME_ASSERT_MESSAGE();
    }
}

// x and y are the centre of the area: x 400 with width 1000 gives corners at -100 and 900. The
// corners are stored even when the size is rejected below.
void GameLayer::HandleOverviewBackground(PropMap& props) {
    const int x = PropReader::Int(props, "x");
    const int y = PropReader::Int(props, "y");
    const int width = PropReader::Int(props, "width");
    const int height = PropReader::Int(props, "height");
    m_ptOverviewMin = engine::Vec2(x - width / 2.f, y - height / 2.f);
    m_ptOverviewMax = engine::Vec2(x + width / 2.f, y + height / 2.f);
    if (width <= 0 || height <= 0) {
        ReportLevelProblem(PropReader::Text(props, "ItemName"),
                           "overview area %d x %d is empty; zoom is not limited", width, height);
        m_fMinScale = DEFAULT_SCALE;
        return;
    }
    const float sx = float(GameConstants::CAMERA_WIDTH) / width;
    const float sy = float(GameConstants::CAMERA_HEIGHT) / height;
    // The larger ratio is the smallest scale at which the area still fills the window both ways.
    // For a window of 800 x 480 and an area of 1600 x 800 the ratios are 0.5 and 0.6; at 0.5 the
    // area would be only 400 high.
    m_fMinScale = sx > sy ? sx : sy;
}

// X and Y values are collected separately and paired by position, so the keys of both kinds must
// come up in the same order when the map is walked. A surplus value on either side is dropped.
void GameLayer::HandleSurvey(PropMap& props) {
    std::vector<float> xs, ys;
    for (PropMap::const_iterator it = props.begin(); it != props.end(); ++it) {
        float value = 0.f;
        const bool isX = Contains(it->first, "SurveyPointX");
        const bool isY = Contains(it->first, "SurveyPointY");
        if (!isX && !isY) continue;
        // An unreadable value still takes its place as zero; leaving it out would pair the later X
        // values with the wrong Y values.
        if (!PropReader::Float(props, it->first, "Survey", value)) value = 0.f;
        (isX ? xs : ys).push_back(value);
    }
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        m_vSurveyPoints.push_back(engine::Vec2(xs[i], ys[i]));
}

void GameLayer::CreateJoints4GameScene() {
    for (PropMap& props : s_GameScenesInfo) {
        if (!Contains(PropReader::Text(props, "ItemType"), "Joint")) continue;
        const std::string name = PropReader::Text(props, "ItemName");
        if (s_Joints.count(name)) {
            engine::logError("%s is already there !", name.c_str());
            GAME_ASSERT_MESSAGE();
            continue;
        }
        JointFactory::CreateJoint(props);
    }
    // The cannons come last because the docking step is handed s_Joints, which has to hold the
    // level's joints by then.
    Cannon::CreateCannons();
    Cannon::CreateCannonJointDock(s_ptrWorld, s_Joints);
}
