#include "PulleyWheel.h"

#include "PropReader.h"
#include "Utils.h"

const std::string PulleyWheel::PULLEY_WHEEL_TYPE = "PulleyWheel";

namespace {
const int GROOVE = 10;  // points the body is narrower than the picture
}

PulleyWheel::~PulleyWheel() = default;

void PulleyWheel::Init(PropMap& props, engine::Layer* layer) {
    props["width"] = Utils::itoa(PropReader::Int(props, "width") - GROOVE);
    GameItem::Init(props, layer);
}
