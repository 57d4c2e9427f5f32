// The play layer's construction, the play scene, entering and leaving the running scene, and drawing.

#include "GameLayer.h"

#include "BackgroundLayer.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "ContactFilter.h"
#include "ContactListener.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "JniUtils.h"
#include "JointRegistryListener.h"
#include "PhysicsDebugDraw.h"
#include "RagdollManager.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

// Creates the play scene and ties one Box2D world to the lifetime of the layer that made it. init
// makes the listeners and then an empty world that uses them; onEnter fills it with a level,
// onExit empties it again, and the destructor deletes it. The statics are shared between GameLayer
// instances, so s_ptrWorld may name another layer's world than m_pOwnWorld. The destructor and
// MakeWorld therefore compare the two before they clear the shared pointer.
b2World* GameLayer::s_ptrWorld = nullptr;
GameLayer::ItemRegistry GameLayer::s_GameItems;
unsigned GameLayer::s_nGameItemsGeneration = 0;
std::map<std::string, b2Joint*> GameLayer::s_Joints;
std::vector<PropMap> GameLayer::s_GameScenesInfo;
engine::Vec2 GameLayer::s_TouchLocation;
bool GameLayer::s_bTouchEnable = true;
bool GameLayer::s_bHasRagdollTouchedApple = false;
bool GameLayer::s_bIsShowingSkipEffect = false;
bool GameLayer::s_bHasPlayedSkipSound = false;
float GameLayer::s_fNotBombExplodeTime = 0.f;
float GameLayer::s_fNotPlayBlackHoleAbsorbEffectTimer = 0.f;

namespace {
const float GRAVITY_Y = -9.8f;
// The banner position the play scene hides.
const int AD_POSITION_PLAY = 3;

// True when a registered element or a dock still has a body in `world`.
bool RegistryUsesWorld(const b2World* world) {
    for (auto& entry : GameLayer::s_GameItems) {
        GameItem* item = dynamic_cast<GameItem*>(entry.second);
        if (item && item->m_pBody && item->m_pBody->GetWorld() == world) return true;
    }
    // CreateGameItems4GameScene leaves docks out of s_GameItems, so they need a search of their
    // own.
    for (CannonDock* dock : CannonDock::s_CannonDocks)
        if (dock && dock->m_pBody && dock->m_pBody->GetWorld() == world) return true;
    return false;
}
}  // namespace

engine::Scene* GameLayer::CreateGameScene() {
    engine::Scene* scene = engine::Scene::create();
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_GAME_PLAYING);
    GameLayer* layer = GameLayer::create();
    GameUILayer* hud = GameUILayer::create();
    BackgroundLayer* background = BackgroundLayer::create();
    scene->addChild(background, -2, GameConstants::BACKGROUND_LAYER_TAG);
    scene->addChild(layer, -1, GameConstants::GAME_LAYER_TAG);
    scene->addChild(hud, 0, GameConstants::GAME_UI_LAYER_TAG);
    JniUtils::AdMobSetAdViewVisiblity(false, AD_POSITION_PLAY);
    return scene;
}

GameLayer* GameLayer::create() {
    GameLayer* layer = new GameLayer();
    // A failed init gives up the reference that new created, and the destructor then meets a
    // half-built layer; the null pointers set by the constructor make its deletes do nothing.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameLayer::GameLayer()
    : m_fMinScale(DEFAULT_SCALE),
      m_fScale(DEFAULT_SCALE),
      m_nThreeStarRagdolls(0),
      m_bWorldRunning(false),
      m_fTouchMoveDistance(0.f),
      m_fTouchBeganX(0.f),
      m_fTouchBeganY(0.f),
      m_bTapToShoot(false),
      m_bIsNewLevel(true),
      m_nReviewIndex(0),
      m_pContactListener(nullptr),
      m_pContactFilter(nullptr),
      m_pDebugDraw(nullptr),
      m_pThreeStarLabel(nullptr),
      m_pFpsLabel(nullptr),
      m_nFrameCount(0),
      m_fFpsTime(0.f),
      m_fDeltaTime(0.f),
      m_pLastTime(nullptr),
      m_pAim(nullptr),
      m_fSkipTimer(0.f),
      m_pSkipVeil(nullptr),
      m_pOwnWorld(nullptr),
      m_pJointRegistryListener(nullptr) {}

// The order matters: bodies go before their world, and the world before the listeners it points
// to.
GameLayer::~GameLayer() {
    // Nothing may outlive the world its body lives in.
    if (RegistryUsesWorld(m_pOwnWorld)) DestroyCurrentWorld();
    // If another layer has already put its own world in s_ptrWorld, the ragdolls and the shared
    // pointer are left alone.
    if (s_ptrWorld == m_pOwnWorld) {
        RagdollManager::DestroyRagdolls();
        s_ptrWorld = nullptr;
    }
    delete m_pOwnWorld;
    delete m_pContactListener;
    delete m_pContactFilter;
    delete m_pDebugDraw;
    delete m_pJointRegistryListener;
    delete m_pLastTime;
    if (m_pAim) m_pAim->release();
}

bool GameLayer::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::AllAtOnce);
    m_fScale = DEFAULT_SCALE;
    m_vSurveyPoints.clear();
    m_pTouches.clear();
    m_pTouches.reserve(10);  // every finger there is: a touch allocates nothing
    m_bTapToShoot = false;
    m_bWorldRunning = false;
    m_bIsNewLevel = true;
    m_nReviewIndex = 0;
    s_bTouchEnable = true;
    m_pLastTime = new timeval();
    gettimeofday(m_pLastTime, nullptr);
    m_szFps.assign(10, '\0');
    s_bIsShowingSkipEffect = false;
    m_fSkipTimer = 0.f;
    s_fNotPlayBlackHoleAbsorbEffectTimer = 0.f;

    // MakeWorld passes these pointers to the world, so they have to exist before it is called.
    m_pContactListener = new ContactListener();
    m_pContactFilter = new ContactFilter();
    m_pJointRegistryListener = new JointRegistryListener();
    if (GameStatus::s_IsPhysicsDebugEnabled) {
        m_pDebugDraw = new PhysicsDebugDraw(GameConstants::PTM_RATIO);
        m_pDebugDraw->SetFlags(b2Draw::e_shapeBit);
    }
    MakeWorld();

    GameStatus::s_ShouldUpdate = true;
    // The callback captures this, so it must not outlive the layer; onExit unschedules it.
    schedule("GameLayer::Update", [this](float dt) { Update(dt); });
    if (engine::Director::getInstance()->isPaused()) engine::Director::getInstance()->resume();
    setTag(GameConstants::GAME_LAYER_TAG);
    return true;
}

// Ragdolls are not among the things checked or destroyed here; a caller that has made some must
// destroy them first, as InitNewLevel does.
void GameLayer::MakeWorld() {
    // Nothing may outlive the world its body lives in.
    if (m_pOwnWorld && RegistryUsesWorld(m_pOwnWorld)) DestroyCurrentWorld();
    // Cleared before the delete so that the shared pointer does not name a freed world.
    if (s_ptrWorld == m_pOwnWorld) s_ptrWorld = nullptr;
    delete m_pOwnWorld;
    m_pOwnWorld = new b2World(b2Vec2(0.f, GRAVITY_Y));
    m_pOwnWorld->SetAllowSleeping(true);
    m_pOwnWorld->SetContinuousPhysics(true);
    m_pOwnWorld->SetContactListener(m_pContactListener);
    m_pOwnWorld->SetContactFilter(m_pContactFilter);
    // Box2D calls this listener for joints that vanish with a body, not for those removed through
    // DestroyJoint, so code that calls DestroyJoint has to unregister the joint itself.
    m_pOwnWorld->SetDestructionListener(m_pJointRegistryListener);
    if (m_pDebugDraw) m_pOwnWorld->SetDebugDraw(m_pDebugDraw);
    s_ptrWorld = m_pOwnWorld;
}

void GameLayer::onEnter() {
    engine::Layer::onEnter();
    ResourceManager::GetInstance()->createBatchNodes(this);
    SoundManager::Instance()->playSound(SoundManager::SOUND_BG_MUSIC);
    // The level is built here and not in init because it looks up the background layer through the
    // parent, which init does not have yet.
    InitNewLevel();
}

void GameLayer::onExit() {
    engine::Layer::onExit();
    ResourceManager::GetInstance()->releaseBatchNodes(this);
    // Removes what lives in the world but keeps the world object, which the destructor or
    // MakeWorld deletes.
    DestroyCurrentWorld();
    RagdollManager::DestroyRagdolls();
    SoundManager::Instance()->pauseBackGround();
    stopAllActions();
    unscheduleAllSelectors();
    m_szFps.clear();
}

void GameLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
                      uint8_t parentOpacity) {
    engine::Layer::visit(renderer, parentToWorld, parentOpacity);
    if (!isVisible() || m_pDebugDraw == nullptr || m_pOwnWorld == nullptr) return;
    // Over everything else, in the layer's own frame.
    m_pDebugDraw->Begin(&renderer, parentToWorld * nodeToParentTransform());
    m_pOwnWorld->DebugDraw();
    m_pDebugDraw->End();
}

void GameLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld,
                     uint8_t drawnOpacity) {
    engine::Layer::draw(renderer, nodeToWorld, drawnOpacity);
    // Falls at the first draw, so loading does not count as finished until the layer is being
    // rendered.
    GameStatus::s_IsLoadingScene = false;
}

GameUILayer* GameLayer::GetUILayer() const {
    engine::Node* scene = getParent();
    // Null while the layer has no parent, or when the tagged child is missing or of another type.
    return scene ? dynamic_cast<GameUILayer*>(scene->getChildByTag(GameConstants::GAME_UI_LAYER_TAG))
                 : nullptr;
}
