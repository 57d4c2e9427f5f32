// Stands in until its own behaviour is built.

#include "Fire.h"

void Fire::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    // Neither pushed, falling nor colliding: only its weld moves it.
    m_bCanBeBlown = false;
    SetGravityScale(0.f);
    ResetFilterContact(0);
    m_bCanBeStuck = false;
    m_strItemName = "Fire";
}
