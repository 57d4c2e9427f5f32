// Stands in until its own behaviour is built.

#include "CannonDock.h"

#include "PropReader.h"

const std::string CannonDock::CANNON_DOCK_TYPE = "CannonDock";
std::vector<CannonDock*> CannonDock::s_CannonDocks;
float CannonDock::m_fLastCameraX = 0.f;
float CannonDock::m_fLastCameraY = 0.f;
float CannonDock::m_fTouchMoveDistanceX = 0.f;
float CannonDock::m_fTouchMoveDistanceY = 0.f;

void CannonDock::Init(PropMap& props, engine::Layer* layer) {
    m_fLayerX = PropReader::FloatOr(props, "LayerX", PropReader::Text(props, "ItemName"), 0.f);
    m_fLayerY = PropReader::FloatOr(props, "LayerY", PropReader::Text(props, "ItemName"), 0.f);
    m_bHasRecoil = PropReader::IsTrue(props, "ItemHasRecoil");
    GameItem::Init(props, layer);
}
