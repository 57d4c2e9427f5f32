#pragma once
// The hole a black-hole ragdoll carries: a dark circle welded to the chest during the flight. At
// the ragdoll's first touch of an item it opens (grows for a few frames), shows the turning stones
// and closes again over DISAPPEARING_TIME while the swallowed items spiral in. It touches nothing.
// When it has closed it is finished; the play layer then ends the ragdoll's effect, which deletes
// the hole outside of its own update.

#include <string>

#include "GameItem.h"

namespace engine {
class Sprite;
}

class RagdollBlackHole : public GameItem {
public:
    static const std::string RAGDOLL_BLACK_HOLE_TYPE;  // "RgdBlackHole"
    static const float MAX_SCALE;                      // 1.5: the circle grows until it reaches this
    static const float DISAPPEARING_TIME;              // closing time, 0.2 s longer than a swallow
    static const float GROWTH_PER_FRAME;               // 1.1
    static const float STONES_SPIN;                    // 50 degrees per second
    static const float VANISH_SCALE;                   // 0.05: below it the hole is gone

    enum HoleState { HOLE_WAITING = 0, HOLE_OPENING = 1, HOLE_CLOSING = 2 };

    RagdollBlackHole();
    // Takes the stones out of the layer and destroys the weld to the chest.
    ~RagdollBlackHole() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    void ShowRealBlackHole();

    engine::Sprite* m_pStonesSprite;  // retained, a child of the play layer
    int m_nHoleState;
    float m_fCircleScale;
    bool m_bIsFinished;
    float m_fDisappearTimer;
};
