#pragma once
// The goal of every level: a ragdoll that touches the apple passes it. The apple plays an idle
// animation and, while the attraction power-up is in use, pulls every flying ragdoll within reach.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}
class AppleAttraction;

class Apple : public GameItem {
public:
    static Apple* s_ptrApple;                // the level's apple, or null
    static const std::string APPLE_TYPE;     // "Apple": item type and animation base name
    static const std::string APPLE_NAME;     // "Apple_1": the name the contact rules look for
    static const std::string APPLE_VERTICE;  // its collision outline
    static const float ATTRACTION_RANGE;     // 170 points

    Apple();
    ~Apple() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;

    void SetupAttraction();
    void FinishAttraction();
    // The level cannot be won any more: the apple, or the active cannon on a dock without wheels,
    // has left the playable area.
    static bool IsOutOfView();

    engine::Action* m_pAnimAction;   // retained
    AppleAttraction* m_pAttraction;  // owned by the level registry
    bool m_bIsAttracting;
};
