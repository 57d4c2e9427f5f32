#pragma once
// Outline checks beyond the ones the game makes before Box2D sees a shape: chain loops that cross
// themselves or whose winding makes Box2D 2.4's one-sided edges face inward.

#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace levellint {

// The empty text for a chain loop Box2D accepts and collides from outside; else what is wrong.
std::string ChainLoopShapeProblem(const std::vector<b2Vec2>& vertices);
// Twice the signed area (positive: counter-clockwise).
double SignedArea2(const std::vector<b2Vec2>& vertices);

}  // namespace levellint
