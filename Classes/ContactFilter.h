#pragma once
// Which fixtures of the play world may collide: Box2D's category and mask rule, then the
// penetrating ragdoll (it only meets the apple and cannons), then light limbs (never each other).

#include <box2d/box2d.h>

class GameItem;

// A light limb: an arm, hand, leg or foot of a ragdoll of the ordinary weight.
bool IsLimb(b2Fixture* fixture);

class ContactFilter : public b2ContactFilter {
public:
    ~ContactFilter() override = default;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    // Decides when `item` is part of a penetrating ragdoll: only the apple and cannons stop it.
    bool CheckForPenetrateRagdoll(GameItem* item, GameItem* other, bool& decided);
    bool ShouldCollideForRagdollParts(b2Fixture* fixtureA, b2Fixture* fixtureB, bool& decided);
};
