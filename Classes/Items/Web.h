#pragma once
// A web catches loose items and flying ragdolls that pass through its middle: the first frame after
// something has passed the centre and moves away again inside the catch range, the web stops it and
// holds it with a soft weld, shaking as it does. It never lets go by itself; a fire ragdoll or a
// fireball within range sets it on fire, and when it has burnt away (2 s) what it held is free.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}

class Web : public GameItem {
public:
    static const std::string WEB_TYPE;            // "Web"
    static const std::string STICK_JOINT_SUFFIX;  // "_Stick_Joint"
    static const int ANIM_FRAME_COUNT;            // 6
    static const float ANIM_FRAME_TIME;           // 0.1 s
    static const float STICK_RANGE;               // 93 / 32 metres at scale 1

    Web();
    ~Web() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    engine::Action* CreateAction();
    void HandleGameItemInStickRange(GameItem* item);
    void HandleGameItemInSetFireRange(GameItem* item);

    float m_fStickRange = STICK_RANGE;  // metres
    bool m_bHasPlayedAnim = false;
    engine::Action* m_pAnimAction = nullptr;  // retained

private:
    // Inside the catch range and moving away from the centre in this frame's motion.
    bool IsLeavingTheCentre(b2Body* body, float dt) const;
};
