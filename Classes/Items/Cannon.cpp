// Stands in until its own behaviour is built.

#include "Cannon.h"

#include "CannonDock.h"

std::vector<Cannon*> Cannon::s_Cannons;
bool Cannon::s_bActivateCannon = false;

void Cannon::CreateCannons() {}

void Cannon::CreateCannonJointDock(b2World* world, std::map<std::string, b2Joint*>& joints) {
    (void)world;
    (void)joints;
}

void Cannon::DestroyCannons() {
    // The docks own their cannons as child items.
    for (CannonDock* dock : CannonDock::s_CannonDocks) delete dock;
    CannonDock::s_CannonDocks.clear();
    s_Cannons.clear();
}

Cannon* Cannon::GetActiveCannon() {
    for (Cannon* cannon : s_Cannons)
        if (cannon && cannon->m_bIsActive) return cannon;
    return nullptr;
}

void Cannon::Fire() {}
