// Stands in until its own behaviour is built.
// The black-hole and penetrating power-ups of a shot.

#include "Ragdoll.h"

void Ragdoll::SetUpBlackhole() {}

void Ragdoll::ApplyBlackHoleEffectToGameItems() {}

void Ragdoll::BlackHoleEffectFinished() {
    m_bIsBlackHole = false;
    m_bBlackHoleTriggered = false;
    m_bBlackHoleShown = false;
}

void Ragdoll::SetUpPenetrate() {}

void Ragdoll::FinishPenetrate() {}
