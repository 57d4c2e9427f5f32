#pragma once
// The level's drawn ropes: ropes tied between pairs of rope nodes ("RopeNode_n"), which a joint
// keeps from stretching and which sag under gravity, and the straight ropes of the pulleys. All
// class-wide: the ropes live from the level's start until RemoveRope.

#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace engine {
class Layer;
class SpriteBatchNode;
}  // namespace engine

class GameItem;
class VisioElement;
class VRope;

class Rope {
public:
    static const std::string ROPE_NODE_TYPE;      // "RopeNode"
    static const std::string ROPE_JOINT_BY_NODE;  // "Rope_Joint_By_Node"
    static const std::string ROPE_TEXTURE;        // "GameItems/Common/RopeTexture.png"

    static std::vector<VRope*> s_VRopes;                 // owned
    static engine::SpriteBatchNode* s_ptrRopeBatchNode;  // the rope texture; null without drawn ropes
    static engine::Layer* s_ptrLayer;                    // the layer that holds the batch

    // Ties the level's rope nodes two by two (1 with 2, 3 with 4, ...).
    static void CreateRope();
    static void CreateRopeForRope(std::vector<VisioElement*>& nodes, int count);
    // A straight drawn rope between two items that follows their distance (the pulley's ropes).
    static void CreateVRope(GameItem* itemA, GameItem* itemB);
    static void CreateBatchNode(engine::Layer* layer);
    // Moves every drawn rope, except while the win dialog shows. A rope whose ends are gone (an
    // item removed, its joint cut) goes with them.
    static void Update(float dt);
    static void RemoveRope();

private:
    static bool EndsAreAlive(const VRope* rope);
};
