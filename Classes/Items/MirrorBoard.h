// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class MirrorBoard : public GameItem {
public:
    // The white flash on a board after a teleport.
    static void CreateWhiteLight(MirrorBoard* board);
};
