// Stands in until its own behaviour is built.

#include "ContactFilter.h"

bool ContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    return b2ContactFilter::ShouldCollide(fixtureA, fixtureB);
}
