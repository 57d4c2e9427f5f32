// Stands in until its own behaviour is built.

#include "RagdollManager.h"

std::vector<Ragdoll*> RagdollManager::s_ActiveRagdolls;

void RagdollManager::CreateRagdolls(engine::Layer* layer) {
    (void)layer;
}

void RagdollManager::ResetAllRagdolls() {}

void RagdollManager::DestroyRagdolls() {
    s_ActiveRagdolls.clear();
}

void RagdollManager::ResetActiveRagdollBlackHoles() {}

void RagdollManager::ShootARagdoll(engine::Vec2 aim) {
    (void)aim;
}
