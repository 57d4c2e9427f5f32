#pragma once
// Stands in until its own behaviour is built: Box2D's standard category and mask rule.

#include <box2d/box2d.h>

class ContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
