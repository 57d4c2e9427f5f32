// Stands in until its own behaviour is built.

#include "MirrorDock.h"

#include "PropReader.h"

const float MirrorDock::OFFSET_FOR_MIRROR = -21.f;

void MirrorDock::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bTransportImmediately = PropReader::IsTrue(props, "ItemTransportImmediately");
}
