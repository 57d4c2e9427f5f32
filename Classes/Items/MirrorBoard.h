// Stands in until its own behaviour is built.

#pragma once

#include "GameItem.h"

class MirrorBoard : public GameItem {
public:
    // The white flash on a board after a teleport.
    static void CreateWhiteLight(MirrorBoard* board);

    // The mirror dock a board sends what touches it to ("None": nowhere).
    std::string m_strTransportTarget = "None";
    void TransportAGameItem(GameItem* item) { (void)item; }
};
