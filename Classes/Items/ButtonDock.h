#pragma once
// The base of a push button: it sets the cap on itself on a motorised slide that pushes it up.

#include <string>

#include "GameItem.h"

class ButtonDock : public GameItem {
public:
    static const std::string BUTTON_DOCK_TYPE;  // "ButtonDock"
    static const std::string BUTTON_JOINT;      // "ButtonJoint_", the slide's registry prefix

    void Init(PropMap& props, engine::Layer* layer) override;
};
