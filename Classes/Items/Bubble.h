#pragma once
// A bubble catches the first ragdoll or apple that touches it while empty (or holds an item of the
// level from the start), welds it inside and floats upward with it, keeping its sideways speed but
// never sinking, until something hot bursts it; then the held item falls free.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class Bubble : public GameItem {
public:
    static const std::string BUBBLE_TYPE;      // "Bubble"
    static const std::string BUBBLE_EXPLODE;   // "BubbleExplode"
    static const float DEFAULT_GRAVITY_SCALE;  // -0.04: a full bubble drifts slowly upward
    static const int BLAST_FRAME_COUNT;        // 5
    static const float BLAST_FRAME_TIME;       // 0.075 s

    Bubble();
    ~Bubble() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void CreateJointForContainedItem() override;
    bool IsBlastDone() const;

    // Marks the contact handlers set; the bubble acts on them in its update.
    bool m_bShouldCapture = false;
    bool m_bShouldBlast = false;
    GameItem* m_pContainedItem = nullptr;
    float m_fGravityScale = DEFAULT_GRAVITY_SCALE;
    engine::Action* m_pBlastAction = nullptr;  // retained
    bool m_bHasBlasted = false;

private:
    void Capture();
    void Blast();
    // The held item while it still exists: a ragdoll (they live as long as the play layer) or an
    // item still registered in the level.
    GameItem* HeldItem() const;
    bool m_bBlastRun = false;
};
