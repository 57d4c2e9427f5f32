#pragma once
// A balloon carries what hangs from it (its gravity scale is usually negative) until a ragdoll
// bursts it; after the 3-frame burst it lets go of its joint and is removed.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class Ballon : public GameItem {
public:
    static const std::string BALLON_TYPE;     // "Ballon"
    static const std::string BALLON_EXPLODE;  // "BallonExplode"
    static const std::string BALLON_VERTICE;  // the balloon's outline, whatever the level gives
    static const int BLAST_FRAME_COUNT;       // 3
    static const float BLAST_FRAME_TIME;      // 0.075 s

    Ballon();
    ~Ballon() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Blast();
    bool IsBlastDone() const;

    engine::Action* m_pBlastAction = nullptr;  // retained
    bool m_bHasBlasted = false;

private:
    bool m_bBlastRun = false;
};
