#pragma once
// The lever of a switch. Knocked 25 degrees either way it sends its dock's action once, plays the
// switch click and locks where it is; it never re-arms during the level.

#include <string>

#include "GameItem.h"

class SwitchDock;

class Switch : public GameItem {
public:
    static const std::string SWITCH_TYPE;               // "Switch", the name prefix
    static const std::string SWITCH_RESOURCE;           // "Switch.png"
    static const std::string SWITCH_VERTICE;            // the lever's outline
    static const int SWITCH_WIDTH;                      // 16 points
    static const int SWITCH_HEIGHT;                     // 60 points
    static const std::string SWITCH_DOCK_JOINT_PREFIX;  // "Switch_Joint_Dock_"
    static const float INITIAL_TORQUE;                  // 20 N m: small knocks do not move it
    static const float TORQUE_AFTER_TRIGGER;            // 2000 N m: holds it once turned
    static const float SWITCH_TRIGGER_ABS_ANGLE;        // 25 degrees either way
    static const float TRIGGER_ANGLE_LIMIT_ANGLE_COEF;  // 2: the joint stops it at 50 degrees

    Switch();
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    // The lever, turned `angleDegrees` from where it stood, fires now.
    bool shouldTrigger(float angleDegrees) const;
    // atoi of the text after the first "_" of the lever's name.
    int GetSwitchIndex() const;

    SwitchDock* m_pDock;  // the dock that made it
    bool m_bTriggered;
};
