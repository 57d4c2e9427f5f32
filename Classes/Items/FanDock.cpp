/*
 * Builds the stand like any item, then makes the blades from a property map of its own, takes them
 * as a child and welds them on. From then on the base class updates and deletes the fan through
 * the child list. The order matters: the stand's sprite, place, angle and body must exist before
 * the fan is placed and joined.
 */
#include "FanDock.h"

#include <cmath>

#include "Fan.h"
#include "JointFactory.h"
#include "MachineValues.h"
#include "PropReader.h"
#include "Utils.h"
#include "engine/Sprite.h"

const std::string FanDock::FAN_DOCK_TYPE = "FanDock";

namespace {
const double DEG_TO_RAD = 0.017453292519943295;
// The fan stands this part of the dock's picture width in front of the dock's centre.
const double FAN_OFFSET = 0.15;
}  // namespace

FanDock::FanDock() : m_pFan(nullptr) {}

void FanDock::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bCanBeStuck = false;
    m_bCanBeBlown = false;
    createFan(props, layer);
}

void FanDock::createFan(PropMap& props, engine::Layer* layer) {
    const double width = m_pSprite ? m_pSprite->getContentSize().width : 0.0;
    const double a = m_fAngle * DEG_TO_RAD;
    PropMap fan;
    // The offset follows the dock's angle. For a dock at (200, 300) with a picture 100 wide, angle
    // 0 gives (215, 300) and angle 90 gives (200, 315).
    fan["x"] = Utils::itoa(
        MachineValues::Placement(m_nX + std::cos(a) * width * FAN_OFFSET, m_strItemName, "the fan's x"));
    fan["y"] = Utils::itoa(
        MachineValues::Placement(m_nY + std::sin(a) * width * FAN_OFFSET, m_strItemName, "the fan's y"));
    fan["angle"] = Utils::ftoa(m_fAngle);
    fan["width"] = "34";
    fan["height"] = "110";
    // One below the dock, so the stand is drawn over the blades.
    fan["ItemZOrder"] = Utils::itoa(m_nZOrder - 1);
    fan["ItemName"] = "Fan_" + MachineValues::IndexOfName(m_strItemName);
    fan["ItemBodyType"] = PropReader::Text(props, "ItemBodyType");
    // Passed on as text from the dock's own properties; Fan::Init parses the numbers and reports
    // unusable ones.
    fan["Power"] = PropReader::Text(props, "Power");
    fan["ItemRotating"] = PropReader::Text(props, "ItemRotating");
    fan["Distance"] = PropReader::Text(props, "Distance");
    fan["ItemResource"] = "Fan_1.png";

    Fan* blades = new Fan();
    blades->m_pLayer = layer;
    blades->Init(fan, layer);
    // Switches the fan's stream on for Update, which does nothing about wind while this is null.
    blades->m_pDock = this;
    m_pFan = blades;
    AttachChildGameItem(blades);

    // The weld needs both bodies, so it comes after both Inits.
    if (m_pBody && blades->m_pBody)
        JointFactory::CreateItemWeld(m_pBody, blades->m_pBody, m_pBody->GetWorldCenter(),
                                     m_strItemName + "_" + blades->m_strItemName + "_" + "FanJoint");
}
