/*
 * Watches the angle of the joint that SwitchDock made for this lever and fires the dock's action
 * once it is turned far enough. Each Update finds the joint in GameLayer::s_Joints by name;
 * m_bTriggered makes the shot a single one, and a stronger motor torque then holds the lever.
 */
#include "Switch.h"

#include <cmath>
#include <cstdlib>

#include "GameLayer.h"
#include "MachineValues.h"
#include "SoundManager.h"
#include "SwitchDock.h"

const std::string Switch::SWITCH_TYPE = "Switch";
const std::string Switch::SWITCH_RESOURCE = "Switch.png";
const std::string Switch::SWITCH_VERTICE = "5,10,10,9,14,59,0,57";
const int Switch::SWITCH_WIDTH = 16;
const int Switch::SWITCH_HEIGHT = 60;
const std::string Switch::SWITCH_DOCK_JOINT_PREFIX = "Switch_Joint_Dock_";
const float Switch::INITIAL_TORQUE = 20.f;
const float Switch::TORQUE_AFTER_TRIGGER = 2000.f;
const float Switch::SWITCH_TRIGGER_ABS_ANGLE = 25.f;
const float Switch::TRIGGER_ANGLE_LIMIT_ANGLE_COEF = 2.f;

namespace {
const float RAD_TO_DEG = 57.29578f;
}

Switch::Switch() : m_pDock(nullptr), m_bTriggered(false) {
    m_bCanBeStuck = false;
}

void Switch::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    // Without gravity the lever's own weight cannot tip it over to the trigger angle.
    if (m_pBody) m_pBody->SetGravityScale(0.f);
}

int Switch::GetSwitchIndex() const {
    // Text that does not start with a number gives 0.
    return std::atoi(MachineValues::IndexOfName(m_strItemName).c_str());
}

bool Switch::shouldTrigger(float angleDegrees) const {
    return std::fabs(angleDegrees) >= SWITCH_TRIGGER_ABS_ANGLE && !m_bTriggered;
}

void Switch::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed || m_bIsInBlackHole || m_bShouldEnterBlackHole) return;
    // The joint is looked up by the lever's own index text, so a dock named with letters after
    // its "_" still finds it; for numbered docks this is "Switch_Joint_Dock_" + GetSwitchIndex().
    std::map<std::string, b2Joint*>::iterator it =
        GameLayer::s_Joints.find(SWITCH_DOCK_JOINT_PREFIX + MachineValues::IndexOfName(m_strItemName));
    // The type check is what makes the static_cast below valid.
    if (it == GameLayer::s_Joints.end() || it->second == nullptr || it->second->GetType() != e_revoluteJoint)
        return;
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(it->second);
    // The joint angle is measured from the pose at creation, so a tilted dock does not shift the
    // trigger point.
    if (!shouldTrigger(joint->GetJointAngle() * RAD_TO_DEG)) return;
    // Set before the action is sent, so nothing the action causes can fire the lever a second
    // time.
    m_bTriggered = true;
    SoundManager::Instance()->playSound(SoundManager::SOUND_SWITCH);
    if (m_pDock) TriggerAction(m_pDock->m_strAction, m_pDock->m_strActionTarget);
    joint->SetMaxMotorTorque(TORQUE_AFTER_TRIGGER);
}
