#pragma once
// A bomb explodes when a ragdoll or a fireball touches it, or when an action tells it to: it stops
// where it is and touches nothing more, sends its own action, pushes every dynamic item and flying
// ragdoll within its radius, plays its sound (at most once every 1.5 s for all bombs together) and
// is removed once its 12-frame explosion has played.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class Bomb : public GameItem {
public:
    static const std::string BOMB_TYPE;                  // "Bomb"
    static const std::string BOMB_EXPLODE;               // "BombExplode"
    static const float BOMB_EXPLODE_SOUND_MIN_INTERVAL;  // 1.5 s
    static const int EXPLODE_FRAME_COUNT;                // 12
    static const float EXPLODE_FRAME_TIME;               // 0.075 s

    ~Bomb() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Explode();
    void ApplyImpluseToGameItems();
    // The explosion has been run on the sprite and has played to its end.
    bool IsExplosionDone() const;

    bool m_bShouldExplode = false;
    bool m_bHasExploded = false;
    float m_fPower = 0.f;
    float m_fRadius = 0.f;                       // metres
    engine::Action* m_pExplodeAction = nullptr;  // retained
    std::string m_strAction;
    std::string m_strActionTarget;

private:
    bool m_bExplosionRun = false;
};
