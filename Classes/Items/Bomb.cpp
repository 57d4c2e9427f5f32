// Stands in until its own behaviour is built.

#include "Bomb.h"

#include "PropReader.h"

void Bomb::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_fPower = PropReader::FloatOr(props, "Power", m_strItemName, 0.f);
    m_fRadius = PropReader::FloatOr(props, "Radius", m_strItemName, 0.f);
}
