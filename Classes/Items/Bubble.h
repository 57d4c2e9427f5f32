// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Bubble : public GameItem {
public:
    static const std::string BUBBLE_TYPE;  // "Bubble"

    // Marks the contact handlers set; the bubble acts on them in its update.
    GameItem* m_pContainedItem = nullptr;
    bool m_bShouldCapture = false;
    bool m_bShouldBlast = false;
    bool m_bHasBlasted = false;
};
