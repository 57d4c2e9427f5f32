#pragma once
// What a penetrating ragdoll shows of its power: a golden glow that pulses around the chest and a
// comet tail of fading sparks behind it, so the player sees it pass through the half-transparent
// level. It follows the chest of its parent ragdoll, touches nothing and weighs nothing in the
// flight (its body is moved, never pushed).

#include <string>
#include <vector>

#include "GameItem.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}

class RagdollPenetrateAnim : public GameItem {
public:
    static const std::string RAGDOLL_PENETRATE_ANIM_TYPE;  // "RgdPenetrateAnim"
    static const int TRAIL_LENGTH = 10;                    // sparks in the tail
    static const float TRAIL_SPACING;                      // a new spark every this many points flown
    static const float TRAIL_FADE;                         // opacity lost per second
    static const float GLOW_SPIN;                          // degrees per second

    RagdollPenetrateAnim();
    // Takes the sparks out of the layer and destroys the registered joints of its body.
    ~RagdollPenetrateAnim() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;

    std::vector<engine::Sprite*> m_Trail;  // retained, children of the play layer
    int m_nNextSpark;
    float m_fTime;
    float m_fSpin;
    engine::Vec2 m_LastSpark;
    bool m_bHasSpark;

private:
    // Where the chest of the parent ragdoll is, points; false without one.
    bool ChestPosition(engine::Vec2& out) const;
};
