// Stands in until its own behaviour is built.

#pragma once

#include <string>

class GameItem;

class Rope {
public:
    static const std::string ROPE_NODE_TYPE;      // "RopeNode"
    static const std::string ROPE_JOINT_BY_NODE;  // "Rope_Joint_By_Node"

    static void CreateRope();
    // A drawn rope between two items (the pulley's ropes).
    static void CreateVRope(GameItem* itemA, GameItem* itemB);
    static void Update(float dt);
    static void RemoveRope();
};
