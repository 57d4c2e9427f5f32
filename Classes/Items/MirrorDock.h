#pragma once
// A mirror, a level item: the stand carries an animated board on its face (a MirrorBoard it makes
// and welds to itself). A ragdoll or fire ball that touches the board leaves through the board of
// the dock named in "ItemTransportTarget".

#include <string>

#include "GameItem.h"

class MirrorBoard;

class MirrorDock : public GameItem {
public:
    static const std::string MIRROR_DOCK_TYPE;  // "MirrorDock"
    static const float OFFSET_FOR_MIRROR;       // -21 points: the top of the picture where the board sits

    void Init(PropMap& props, engine::Layer* layer) override;
    // Makes the board on the dock's face, attaches it as a child and welds it to the dock.
    void createMirrorBoard(PropMap& props, engine::Layer* layer);

    MirrorBoard* m_pBoard = nullptr;
    // Items entering through this dock are sent even within a second of their last teleport.
    bool m_bTransportImmediately = false;
};
