/*
 * Sets up a switch's base and builds its lever. Init stores the action texts, forces the built-in
 * outline and runs the base setup, after which createSwitch can use the dock's size, position and
 * body. The lever is placed along the dock's up direction and hinged to it, and the joint is
 * registered under the name Switch::Update looks up.
 */
#include "SwitchDock.h"

#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "LevelProblem.h"
#include "MachineValues.h"
#include "PropReader.h"
#include "Switch.h"
#include "Utils.h"

const std::string SwitchDock::SWITCH_DOCK_TYPE = "SwitchDock";
const std::string SwitchDock::SWITCH_DOCK_VERTICE = "4,0,54,0,48,23,25,29,0,10";

namespace {
const double DEG_TO_RAD = 0.017453292519943295;
// A dock taller than this is not a switch base: the lever would stand far off in the air.
const int MAX_DOCK_HEIGHT = 600;
}  // namespace

void SwitchDock::Init(PropMap& props, engine::Layer* layer) {
    m_strAction = PropReader::Text(props, "ItemAction");
    m_strActionTarget = PropReader::Text(props, "ItemActionTarget");
    // Must come before GameItem::Init, which receives these properties; it replaces an outline
    // given by the level, in the caller's map.
    props["ItemVertice"] = SWITCH_DOCK_VERTICE;
    GameItem::Init(props, layer);
    m_bCanBeStuck = false;
    createSwitch(layer);
}

void SwitchDock::createSwitch(engine::Layer* layer) {
    int h = m_nHeight;
    if (h < 0 || h > MAX_DOCK_HEIGHT) {
        ReportLevelProblem(m_strItemName, "height %d is not a switch dock's; %d is used", h, 29);
        h = 29;
    }
    const double a = m_fAngle;
    const double ux = std::cos((a + 90.0) * DEG_TO_RAD), uy = std::sin((a + 90.0) * DEG_TO_RAD);
    // For h = 29 the lever's centre is 15.5 + 8 = 23.5 points above the dock's, so its lower end
    // is 30 - 23.5 = 6.5 below it.
    const double lift = (Switch::SWITCH_HEIGHT - h) / 2.0 + 8.0;
    const std::string index = MachineValues::IndexOfName(m_strItemName);

    PropMap props;
    props["angle"] = Utils::ftoa(m_fAngle);
    props["ItemZOrder"] = Utils::itoa(m_nZOrder - 1);
    props["ItemBodyType"] = "dynamic";
    props["ItemDensity"] = "50.0f";
    props["ItemVertice"] = Switch::SWITCH_VERTICE;
    props["width"] = Utils::itoa(Switch::SWITCH_WIDTH);
    props["height"] = Utils::itoa(Switch::SWITCH_HEIGHT);
    props["ItemResource"] = Switch::SWITCH_RESOURCE;
    props["ItemName"] = Switch::SWITCH_TYPE + "_" + index;
    props["x"] = Utils::itoa(MachineValues::Placement(m_nX + ux * lift, m_strItemName, "the lever's x"));
    props["y"] = Utils::itoa(MachineValues::Placement(m_nY + uy * lift, m_strItemName, "the lever's y"));

    Switch* lever = new Switch();
    lever->m_pLayer = layer;
    lever->Init(props, layer);
    lever->m_pDock = this;
    AttachChildGameItem(lever);

    if (m_pBody == nullptr || lever->m_pBody == nullptr) return;
    // The hinge is the lever's lower end, inside the dock.
    const double down = h / 2.0 - 8.0;
    const b2Vec2 anchor(static_cast<float>((m_nX - ux * down) / GameConstants::PTM_RATIO),
                        static_cast<float>((m_nY - uy * down) / GameConstants::PTM_RATIO));
    // 25 x 2 = 50 degrees, about 0.873 radians. The limit has to stay above the trigger angle, or
    // the lever could never fire.
    const float limit = static_cast<float>(Switch::SWITCH_TRIGGER_ABS_ANGLE *
                                           Switch::TRIGGER_ANGLE_LIMIT_ANGLE_COEF * DEG_TO_RAD);
    b2RevoluteJointDef def;
    def.Initialize(m_pBody, lever->m_pBody, anchor);
    def.enableLimit = true;
    def.lowerAngle = -limit;
    def.upperAngle = limit;
    def.enableMotor = true;
    // A motor aiming at speed 0 resists turning up to its maximum torque, which Switch::Update
    // raises after the trigger.
    def.motorSpeed = 0.f;
    def.maxMotorTorque = Switch::INITIAL_TORQUE;
    // The lever's foot lies inside the dock, so collisions between the two would push them apart.
    def.collideConnected = false;
    GameLayer::s_Joints[Switch::SWITCH_DOCK_JOINT_PREFIX + index] = m_pBody->GetWorld()->CreateJoint(&def);
}
