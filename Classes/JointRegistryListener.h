#pragma once
// Box2D destroys a body's joints together with the body. This listener, installed on the play
// layer's world, takes every such joint out of GameLayer::s_Joints, so the registry never holds a
// joint that no longer exists (and nothing destroys one twice).

#include <box2d/box2d.h>

class JointRegistryListener : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};
