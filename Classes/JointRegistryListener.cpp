/*
 * Removes the registry entries that point to a joint Box2D is about to destroy; the loss of a
 * fixture needs no action.
 */
#include "JointRegistryListener.h"

#include <iterator>

#include "GameLayer.h"

void JointRegistryListener::SayGoodbye(b2Joint* joint) {
    for (std::map<std::string, b2Joint*>::iterator it = GameLayer::s_Joints.begin();
         it != GameLayer::s_Joints.end();)
        it = it->second == joint ? GameLayer::s_Joints.erase(it) : std::next(it);
}

void JointRegistryListener::SayGoodbye(b2Fixture* fixture) {
    (void)fixture;
}
