#pragma once
// The base of a switch: it stands the lever on itself, on a revolute joint whose motor acts as
// friction, and keeps the action the lever sends when it is knocked over.

#include <string>

#include "GameItem.h"

class SwitchDock : public GameItem {
public:
    static const std::string SWITCH_DOCK_TYPE;     // "SwitchDock"
    static const std::string SWITCH_DOCK_VERTICE;  // the dock's outline, always used

    void Init(PropMap& props, engine::Layer* layer) override;
    // Builds the lever, makes it a child of the dock and joins it to the dock.
    void createSwitch(engine::Layer* layer);

    std::string m_strAction;        // "ItemAction"
    std::string m_strActionTarget;  // "ItemActionTarget"
};
