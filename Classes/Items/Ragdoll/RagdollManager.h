#pragma once
// Owns every ragdoll of the play layer and decides which one flies next: five ragdolls of each kind,
// built once with the first level and parked between flights, five active slots for the ragdolls in
// play, and the trajectory dots behind the newest one. Everything is class-wide.

#include <vector>

#include "engine/Types.h"

namespace engine {
class Layer;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class GameLayer;
class Ragdoll;

class RagdollManager {
public:
    static const int POOL_SIZE = 5;             // ragdolls of each kind, and active slots
    static const int ORBIT_POINT_AMOUNT = 100;  // trajectory dots
    static const unsigned RAGDOLL_BATCH_CAPACITY = 500;

    static std::vector<Ragdoll*> s_NormalRagdolls;
    static std::vector<Ragdoll*> s_FireRagdolls;
    static std::vector<Ragdoll*> s_IceRagdolls;
    static std::vector<Ragdoll*> s_HeavyRagdolls;
    // Slot i holds the ragdoll last fired into it (its m_nRagdollIndex is i), or null.
    static std::vector<Ragdoll*> s_ActiveRagdolls;
    static int s_nCurrentRagdollIndex;  // slot of the most recent shot
    static std::vector<engine::Sprite*> s_OrbitPoints;
    static int s_CurrentOrbitPointIdx;
    static engine::Vec2 s_OrbitResetPosition;  // where the dots wait, off the level
    static GameLayer* s_ptrGameLayer;
    // Holds every part sprite and every dot (sheet "GameItems/Common/Common1.png"); null while no
    // play layer has ragdolls.
    static engine::SpriteBatchNode* s_ptrRagdollBatchNode;

    static void CreateRagdolls(engine::Layer* layer);
    static void DestroyRagdolls();
    static void ResetAllRagdolls();
    // Fires the next ragdoll of the active cannon's kind towards `aim` (world points). False, with a
    // log line, when there is nothing to fire (no cannon, or no pool for its kind).
    static bool ShootARagdoll(engine::Vec2 aim);
    static int CalcNextRagdollIdx();
    static Ragdoll* GetNewRagdoll(int index);
    static void ResetActiveRagdollBlackHoles();
    // Ends the effect of every active ragdoll whose hole has closed. The play layer calls it after
    // the ragdolls' updates, so a hole is never deleted inside its own update.
    static void FinishClosedBlackHoles();
    static void CreateOrbitPoints();
    static void DestroyOrbitPoints();
    static void ResetOrbitPoints();
    static void DrawOrbit(Ragdoll* ragdoll);
};
