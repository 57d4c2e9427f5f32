#pragma once
// The layer of the play scene that holds the level: the Box2D world, every level element and named
// joint, the cannons and the ragdolls. It builds a level from its property maps, steps the world
// once per frame, passes the level when a ragdoll has touched the apple, and tears the level down
// again for a retry, the next level, a skip or leaving the scene. It is also the camera and the
// input surface of a level.

#include <box2d/box2d.h>
#include <sys/time.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PropMap.h"
#include "engine/Scene.h"

namespace engine {
class Action;
class FiniteTimeAction;
class LabelAtlas;
class Renderer;
class Sprite;
}  // namespace engine

class BackgroundLayer;
class CannonDock;
class ContactFilter;
class ContactListener;
class JointRegistryListener;
class GameUILayer;
class PhysicsDebugDraw;
class VisioElement;

class GameLayer : public engine::Layer {
public:
    static constexpr float DEFAULT_SCALE = 0.67f;
    static constexpr float MAX_MOVE_4_SHOOT_RAGDOLL = 20.f;
    static constexpr float SKIP_EFFECT_TIME = 2.f;
    static constexpr float BLACKHOLE_EFFECT_MIN_INTERVAL_TIME = 1.f;
    // Marks a gesture that can no longer be a tap (two fingers touched).
    static constexpr float PINCH_MOVE_DISTANCE = 99999.f;

    static b2World* s_ptrWorld;
    using ItemRegistry = std::map<std::string, VisioElement*>;
    static ItemRegistry s_GameItems;
    // Counts the times the whole registry was emptied (level teardown).
    static unsigned s_nGameItemsGeneration;
    static std::map<std::string, b2Joint*> s_Joints;
    static std::vector<PropMap> s_GameScenesInfo;
    static engine::Vec2 s_TouchLocation;
    static bool s_bTouchEnable;
    static bool s_bHasRagdollTouchedApple;
    static bool s_bIsShowingSkipEffect;
    static bool s_bHasPlayedSkipSound;
    static float s_fNotBombExplodeTime;
    static float s_fNotPlayBlackHoleAbsorbEffectTimer;

    // The play scene: scenery (z -2), this layer (z -1) and the HUD (z 0).
    static engine::Scene* CreateGameScene();
    static GameLayer* create();

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
               uint8_t parentOpacity) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld,
              uint8_t drawnOpacity) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // ---- level lifecycle ----
    bool InitNewLevel();
    void RetryThisLevel();
    void StartNextLevel();
    void Update(float dt);
    void HandleLevelConfig(PropMap& props);
    void HandleOverviewBackground(PropMap& props);
    void HandleSurvey(PropMap& props);
    void CreateGameItems4GameScene();
    void CreateJoints4GameScene();
    static void DismissWorld(int stars);
    static void DestroyCurrentWorld();
    // A new, empty physics world with the layer's listeners, in place of the one it had.
    void MakeWorld();
    static void DestroyGameItems();
    static void DestroyJoints();
    static void destroyJointByName(const std::string& name);
    static void destroyJointsByBody(b2Body* body);
    void calcLevelStars();
    void ShowSkipEffect();
    void UpdateForSkipEffect(float dt);
    void ShowThreeStarAndFpf();
    float calculateDeltaTime();

    // ---- camera, survey, aim and shot ----
    void SetAimPosition(engine::Vec2& point);
    void CreateAim4GameScene();
    void ShootRagdoll();
    void ResetLimitPoint();
    engine::Vec2& BoundLayerPosition(engine::Vec2& point);
    engine::FiniteTimeAction* SetCameraPosition(float dx, float dy, bool animateNow, bool forBackground);
    void ReviewWorld(std::vector<engine::FiniteTimeAction*>& layerActions,
                     std::vector<engine::FiniteTimeAction*>& backgroundActions);
    engine::FiniteTimeAction* ReviewWorldBySurveyPoint(const engine::Vec2& cur, const engine::Vec2& prev,
                                                       bool forBackground);
    void FinishReviewWorld();
    void ReviewWorldByCannonDock(CannonDock* dock);
    void ResetCannonActivedOffset(float& dx, float& dy);
    void FinishActiveCannon();

    engine::Vec2 m_ptOverviewMin;
    engine::Vec2 m_ptOverviewMax;
    float m_fMinScale;
    float m_fScale;
    int m_nThreeStarRagdolls;
    bool m_bWorldRunning;
    std::vector<engine::Touch> m_pTouches;  // the touches down, in the order they began
    float m_fTouchMoveDistance;
    float m_fTouchBeganX;
    float m_fTouchBeganY;
    engine::Vec2 m_ptLimitMin;
    engine::Vec2 m_ptLimitMax;
    bool m_bTapToShoot;
    bool m_bIsNewLevel;
    int m_nReviewIndex;
    std::vector<engine::Vec2> m_vSurveyPoints;
    ContactListener* m_pContactListener;
    ContactFilter* m_pContactFilter;
    PhysicsDebugDraw* m_pDebugDraw;
    engine::LabelAtlas* m_pThreeStarLabel;
    engine::LabelAtlas* m_pFpsLabel;
    int m_nFrameCount;
    float m_fFpsTime;
    float m_fDeltaTime;
    struct timeval* m_pLastTime;
    std::string m_szFps;
    engine::Sprite* m_pAim;
    float m_fSkipTimer;
    engine::LayerColor* m_pSkipVeil;

private:
    void PassLevel();
    void StartSurvey();
    // A level that cannot be loaded is not played: one log line, then back to the level list,
    // which tells the player so; nothing is saved or counted.
    void LeaveUnloadableLevel(const std::string& why);
    // A body whose state is no longer a number (an impossible joint or shape of a damaged level) goes
    // back to where it started, without its named joints; one log line per item and level.
    void RepairBrokenBodies();
    BackgroundLayer* GetBackgroundLayer() const;
    GameUILayer* GetUILayer() const;

    // The world this layer made, and the listener that keeps s_Joints free of joints Box2D
    // destroyed along with a body.
    b2World* m_pOwnWorld;
    JointRegistryListener* m_pJointRegistryListener;
    std::set<const b2Body*> m_ReportedBrokenBodies;
    // The elements one frame updates, kept between frames so the list costs no allocation.
    std::vector<std::pair<ItemRegistry::iterator, VisioElement*>> m_vFrameElements;
};
