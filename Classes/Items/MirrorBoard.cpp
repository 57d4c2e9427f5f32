// Stands in until its own behaviour is built.

#include "MirrorBoard.h"

void MirrorBoard::CreateWhiteLight(MirrorBoard* board) {
    (void)board;
}
