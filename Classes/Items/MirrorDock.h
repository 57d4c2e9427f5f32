// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class MirrorBoard;

class MirrorDock : public GameItem {
public:
    static const float OFFSET_FOR_MIRROR;  // -21 points: the top of the picture where the board sits

    void Init(PropMap& props, engine::Layer* layer) override;

    MirrorBoard* m_pBoard = nullptr;
    bool m_bTransportImmediately = false;
};
