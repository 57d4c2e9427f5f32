// Stands in until its own behaviour is built.

#pragma once

#include <vector>

#include "engine/Types.h"

namespace engine {
class Layer;
}
class Ragdoll;

class RagdollManager {
public:
    // Slot i holds the ragdoll last fired into it, or null.
    static std::vector<Ragdoll*> s_ActiveRagdolls;

    static void CreateRagdolls(engine::Layer* layer);
    static void ResetAllRagdolls();
    static void DestroyRagdolls();
    static void ResetActiveRagdollBlackHoles();
    static void ShootARagdoll(engine::Vec2 aim);
};
