// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class Stone : public GameItem {
public:
    static const std::string STONE_NAME_KEYWORD;  // "Stone"
    // Break into pieces when deleted.
    bool m_bShouldBreak = false;
};
