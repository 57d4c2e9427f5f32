/*
 * Sets up a pulley's fixed anchor, resetting its contact filter after the base Init.
 */
#include "PulleyGround.h"

const std::string PulleyGround::PULLEY_GROUND_TYPE = "PulleyGround";

PulleyGround::~PulleyGround() = default;

void PulleyGround::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    ResetFilterContact(0);
}
