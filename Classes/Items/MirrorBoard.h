#pragma once
// The glinting face of a mirror dock. A ragdoll or fire ball that touches it is sent to the board's
// target dock (the move happens at the item's next update); both mirrors then flash white.

#include <string>

#include "GameItem.h"

namespace engine {
class Action;
}
class MirrorDock;

class MirrorBoard : public GameItem {
public:
    static const std::string MirrorBoard_TYPE;  // "MirrorBoard": contacts know a board by it

    MirrorBoard();
    ~MirrorBoard() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;

    // Asks `item` to travel from this board's dock to the target dock. Nothing when the target is
    // "None" or names no mirror dock of the level.
    void TransportAGameItem(GameItem* item);
    // The white flash on a board after a teleport; nothing while the board's previous flash runs.
    static void CreateWhiteLight(MirrorBoard* board);
    // The registry name of a board's flash.
    static std::string WhiteLightName(const MirrorBoard* board);

    MirrorDock* m_pDock;
    // The mirror dock a board sends what touches it to ("None": nowhere).
    std::string m_strTransportTarget;
    engine::Action* m_pAnimAction;  // retained
};
