#pragma once
// Tells whether Box2D will take an outline as it stands. Box2D asserts (and so ends the game) on
// degenerate polygons and chains, so every outline read from a level is checked here first and a
// rejected one is replaced by the item's box.

#include <box2d/box2d.h>

#include <string>

namespace ShapeCheck {

// The empty text when the vertices (metres, around the body origin) make one convex polygon of
// 3 to 8 corners that Box2D accepts; otherwise what is wrong with them.
std::string PolygonProblem(const b2Vec2* vertices, int count);
// The convex hull of the points, counter-clockwise, into `out` (room for `count`): points closer
// than the linear slop count once and corners on a straight edge are dropped. Returns the hull's
// corner count, or 0 when the points enclose no area (all alike, or on one line).
int ConvexHull(const b2Vec2* vertices, int count, b2Vec2* out);
// Twice the signed area of the outline: positive when it runs counter-clockwise.
double SignedArea2(const b2Vec2* vertices, int count);
// The same for a closed chain outline: at least 3 finite vertices, no edge shorter than the slop.
std::string ChainLoopProblem(const b2Vec2* vertices, int count);

}  // namespace ShapeCheck
