/*
 * Builds the fixed half of a push button and, from its own properties, the cap that slides on it.
 * Init places the cap above the dock, attaches it as a child and joins the two bodies with a
 * motor-driven slide. Button reads the resulting distance to decide when it is pressed.
 */
#include "ButtonDock.h"

#include <cmath>

#include "Button.h"
#include "GameLayer.h"
#include "MachineValues.h"
#include "PropReader.h"
#include "Utils.h"
#include "engine/Sprite.h"

const std::string ButtonDock::BUTTON_DOCK_TYPE = "ButtonDock";
const std::string ButtonDock::BUTTON_JOINT = "ButtonJoint_";

namespace {
const double DEG_TO_RAD = 0.017453292519943295;
const float PTM = 32.f;
// The slide: from the dock's centre up to 15 points, pushed up at 1 m/s with at most 10 N.
const float SLIDE_TOP = 15.f / PTM;
const float SLIDE_SPEED = 1.f;
const float SLIDE_FORCE = 10.f;
}  // namespace

void ButtonDock::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);

    const double height = m_pSprite ? m_pSprite->getContentSize().height : 0.0;
    // The cap starts half the dock's height plus 7 points from the centre, along the dock's up
    // direction. With a height of 20 that is 17 points: straight up at angle 0, and 17 to the left
    // at angle 90, where sin(-a) is -1 and cos(-a) is 0.
    const double off = height * 0.5 + 7.0;
    const double a = m_fAngle * DEG_TO_RAD;
    const std::string index = MachineValues::IndexOfName(m_strItemName);

    PropMap cap;
    cap["x"] = Utils::itoa(MachineValues::Placement(m_nX + std::sin(-a) * off, m_strItemName, "the cap's x"));
    cap["y"] = Utils::itoa(MachineValues::Placement(m_nY + std::cos(-a) * off, m_strItemName, "the cap's y"));
    cap["angle"] = Utils::ftoa(m_fAngle);
    cap["width"] = "40";
    cap["height"] = "16";
    // One below the dock, so the cap is drawn behind it and seems to sink in.
    cap["ItemZOrder"] = Utils::itoa(m_nZOrder - 1);
    cap["ItemAction"] = PropReader::Text(props, "ItemAction");
    cap["ItemActionTarget"] = PropReader::Text(props, "ItemActionTarget");
    cap["ItemName"] = "Button_" + index;
    cap["ItemResource"] = "GameItems/Common/Button.png";
    cap["ItemBodyType"] = "dynamic";
    cap["ItemDensity"] = "10.0";
    cap["ButtonDockBodyType"] = PropReader::Has(props, "ItemBodyType") ? props["ItemBodyType"] : "static";
    cap["ItemCanBeRepeatedlyPressed"] =
        PropReader::Has(props, "ItemCanBeRepeatedlyPressed") ? props["ItemCanBeRepeatedlyPressed"] : "TRUE";

    Button* button = new Button();
    button->m_pLayer = layer;
    button->Init(cap, layer);
    button->m_pDock = this;
    AttachChildGameItem(button);

    // Without both bodies there is nothing to join; the cap is already attached and stays without
    // a slide.
    if (m_pBody == nullptr || button->m_pBody == nullptr) return;
    b2PrismaticJointDef def;
    def.bodyA = m_pBody;
    def.bodyB = button->m_pBody;
    def.localAnchorA.SetZero();
    def.localAnchorB.SetZero();
    def.localAxisA.Set(0.f, 1.f);  // the dock's up
    // Takes the present difference in angle as the rest position, so the joint does not twist the
    // cap when it is created.
    def.referenceAngle = button->m_pBody->GetAngle() - m_pBody->GetAngle();
    def.enableLimit = true;
    def.lowerTranslation = 0.f;
    // The top is 15 / 32 = 0.469 m. Button counts a press below 6 points, so the cap has to be
    // pushed down more than 9 points from the top against the motor.
    def.upperTranslation = SLIDE_TOP;
    def.enableMotor = true;
    def.motorSpeed = SLIDE_SPEED;
    def.maxMotorForce = SLIDE_FORCE;
    // The cap slides into the dock's outline; if the two collided, it could not get down to the
    // pressed distance.
    def.collideConnected = false;
    GameLayer::s_Joints[BUTTON_JOINT + index] = m_pBody->GetWorld()->CreateJoint(&def);
}
