/*
 * Gives the hub contact filter 0, then asks for its destruction in the first Update that finds
 * m_bIsDismissed set.
 */
#include "WindMillAxle.h"

const std::string WindMillAxle::WINDMILLAXLE_TYPE = "WindMillAxle";

WindMillAxle::~WindMillAxle() {}

void WindMillAxle::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    ResetFilterContact(0);
}

void WindMillAxle::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed) m_bShouldBeDestroyed = true;
}
