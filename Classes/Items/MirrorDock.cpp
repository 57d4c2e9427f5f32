/*
 * Builds a mirror from two welded items, the dock itself and a MirrorBoard on its face. Init sets
 * up the dock first, because the board's place, angle, order and name are all derived from the
 * dock's fields.
 */
#include "MirrorDock.h"

#include <cmath>

#include "JointFactory.h"
#include "MirrorBoard.h"
#include "PropReader.h"
#include "Utils.h"

const std::string MirrorDock::MIRROR_DOCK_TYPE = "MirrorDock";
const float MirrorDock::OFFSET_FOR_MIRROR = -21.f;

namespace {
const float DEG_TO_RAD = 0.017453292f;
// The board's centre lies this far above the dock's centre, along the dock's up direction, points.
const float BOARD_LIFT = 14.f;
}  // namespace

void MirrorDock::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    createMirrorBoard(props, layer);
    m_bTransportImmediately = PropReader::IsTrue(props, "ItemTransportImmediately");
}

void MirrorDock::createMirrorBoard(PropMap& props, engine::Layer* layer) {
    const std::string::size_type underscore = m_strItemName.find('_');
    const std::string index =
        underscore == std::string::npos ? std::string() : m_strItemName.substr(underscore + 1);
    // Up for the dock: (sin(-a), cos(-a)).
    const float a = m_fAngle * DEG_TO_RAD;
    // At angle 0 up is (0, 1). At 90 it is (-1, 0), so a dock at (100, 200) puts its board at (86,
    // 200) with angle 180.
    const float ux = std::sin(-a), uy = std::cos(-a);

    PropMap board;
    board["x"] = Utils::ftoa(m_nX + BOARD_LIFT * ux);
    board["y"] = Utils::ftoa(m_nY + BOARD_LIFT * uy);
    board["angle"] = Utils::ftoa(m_fAngle + 90.f);
    board["width"] = "14";
    board["height"] = "72";
    board["ItemZOrder"] = Utils::itoa(m_nZOrder + 1);
    board["ItemTransportTarget"] = PropReader::Text(props, "ItemTransportTarget");
    // The index ties the names together: "MirrorDock_2" gets "MirrorBoard_2".
    board["ItemName"] = MirrorBoard::MirrorBoard_TYPE + "_" + index;
    board["ItemResource"] = "Mirror_1.png";
    // The board takes the dock's body type, so the two move or stay put together.
    board["ItemBodyType"] = PropReader::Has(props, "ItemBodyType") ? props["ItemBodyType"] : "static";

    MirrorBoard* mirror = new MirrorBoard();
    mirror->Init(board, layer);
    // Set only after Init, so MirrorBoard::Init cannot use its dock.
    mirror->m_pDock = this;
    m_pBoard = mirror;
    AttachChildGameItem(mirror);
    if (m_pBody && mirror->m_pBody)
        JointFactory::CreateItemWeld(m_pBody, mirror->m_pBody, m_pBody->GetWorldCenter(),
                                     m_strItemName + "_" + mirror->m_strItemName + "_" + "MirrorJoint");
}
