// Stands in until its own behaviour is built.

#include "Rope.h"

const std::string Rope::ROPE_NODE_TYPE = "RopeNode";
const std::string Rope::ROPE_JOINT_BY_NODE = "Rope_Joint_By_Node";

void Rope::CreateRope() {}

void Rope::CreateVRope(GameItem* itemA, GameItem* itemB) {
    (void)itemA;
    (void)itemB;
}

void Rope::Update(float dt) {
    (void)dt;
}

void Rope::RemoveRope() {}
