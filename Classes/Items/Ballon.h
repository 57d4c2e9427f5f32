// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Ballon : public GameItem {
public:
    static const std::string BALLON_TYPE;  // "Ballon"

    bool m_bHasBlasted = false;
    void Blast() { m_bHasBlasted = true; }
};
