// Stands in until its own behaviour is built.

#include "Ragdoll.h"

const std::string Ragdoll::RAGDOLL_TYPE = "Ragdoll";
const float Ragdoll::BLACK_HOLE_EFFECT_RADIUS = 3.f;

void Ragdoll::ResetFilterContactToOrig() {}
