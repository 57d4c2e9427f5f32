#pragma once
// Builds the named joints a level file describes as items of their own ("ItemType" = a Box2D joint
// kind) between the items they name, and registers them in GameLayer::s_Joints. Also makes the soft
// welds that items create for themselves.

#include <box2d/box2d.h>

#include <string>

#include "PropMap.h"

class GameItem;

class JointFactory {
public:
    static const std::string PULLEY_JOINT_TYPE;  // "b2PulleyJoint"

    // Dispatches on "ItemType"; unknown kinds make nothing.
    static void CreateJoint(PropMap& props);
    static void Createb2RevoluteJoint(PropMap& props);
    static void Createb2DistanceJoint(PropMap& props);
    static void Createb2WeldJoint(PropMap& props);
    static void Createb2PulleyJoint(PropMap& props);
    static void Createb2PrismaticJoint(PropMap& props);
    // A name containing "CannonDock" is looked up in the dock list (the last dock of that name),
    // any other in the level registry. Null when there is no such item.
    static GameItem* FindGameItemByName(const std::string& name);
    // Creates the joint in the world and registers it under "ItemName", replacing any entry of that name.
    static void PutJoint2Map(PropMap& props, b2JointDef* def);

    // The attachment items make between each other: a weld of 30 Hz and damping ratio 1 whose
    // bodies do not collide, registered under `name` (the previous joint of that name stays in the
    // world). Null, and nothing registered, when the two bodies are one or either is missing.
    static b2Joint* CreateItemWeld(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor,
                                   const std::string& name);
};
