// Stands in until its own behaviour is built.

#include "ContactListener.h"

void ContactListener::BeginContact(b2Contact* contact) {
    (void)contact;
}
void ContactListener::EndContact(b2Contact* contact) {
    (void)contact;
}
void ContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    (void)contact;
    (void)oldManifold;
}
void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    (void)contact;
    (void)impulse;
    m_bContactHandled = false;
}
