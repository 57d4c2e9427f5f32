/*
 * Receives Box2D's draw callbacks and passes them on as renderer lines and polygons. Begin must
 * supply the renderer and layer transform before the world is drawn, and End clears the renderer;
 * without one, the callbacks return at once. Points go through ToScreen, which scales metres to
 * points before applying the transform. Solid shapes get a translucent fill first and an opaque
 * outline on top.
 */
#include "PhysicsDebugDraw.h"

#include <cmath>
#include <vector>

#include "engine/Renderer.h"

namespace {
const int CIRCLE_SEGMENTS = 16;

engine::Color4F Outline(const b2Color& c) {
    return engine::Color4F(c.r, c.g, c.b, 1.f);
}
engine::Color4F Fill(const b2Color& c) {
    // Half the brightness at half opacity: white fills as (0.5, 0.5, 0.5, 0.5), so overlapping
    // shapes stay visible. The alpha Box2D supplies is ignored.
    return engine::Color4F(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 0.5f);
}
}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(float pointsPerMetre) : m_fRatio(pointsPerMetre) {}

void PhysicsDebugDraw::Begin(engine::Renderer* renderer, const engine::AffineTransform& layerToWorld) {
    // The renderer is only borrowed until End.
    m_pRenderer = renderer;
    m_Transform = layerToWorld;
}

void PhysicsDebugDraw::End() {
    m_pRenderer = nullptr;
}

engine::Vec2 PhysicsDebugDraw::ToScreen(const b2Vec2& v) const {
    return m_Transform.apply(engine::Vec2(v.x * m_fRatio, v.y * m_fRatio));
}

// The caller's array must have room for CIRCLE_SEGMENTS points.
int PhysicsDebugDraw::CirclePoints(const b2Vec2& center, float radius, engine::Vec2* out) const {
    for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
        // Steps of 22.5 degrees: i = 4 is the top of the circle and i = 15 stops at 337.5, so the
        // first point is not repeated.
        const float a = 2.f * b2_pi * i / CIRCLE_SEGMENTS;
        out[i] = ToScreen(center + radius * b2Vec2(std::cos(a), std::sin(a)));
    }
    return CIRCLE_SEGMENTS;
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!m_pRenderer || vertexCount <= 0) return;
    std::vector<engine::Vec2> points(vertexCount);
    for (int32 i = 0; i < vertexCount; ++i) points[i] = ToScreen(vertices[i]);
    m_pRenderer->drawLines(points.data(), points.size(), true, Outline(color));
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!m_pRenderer || vertexCount <= 0) return;
    std::vector<engine::Vec2> points(vertexCount);
    for (int32 i = 0; i < vertexCount; ++i) points[i] = ToScreen(vertices[i]);
    m_pRenderer->drawSolidPolygon(points.data(), points.size(), Fill(color));
    m_pRenderer->drawLines(points.data(), points.size(), true, Outline(color));
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    if (!m_pRenderer) return;
    engine::Vec2 points[CIRCLE_SEGMENTS];
    // CirclePoints fills the array while the arguments are evaluated, so the points are ready when
    // drawLines starts.
    m_pRenderer->drawLines(points, CirclePoints(center, radius, points), true, Outline(color));
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                       const b2Color& color) {
    if (!m_pRenderer) return;
    engine::Vec2 points[CIRCLE_SEGMENTS];
    const int count = CirclePoints(center, radius, points);
    m_pRenderer->drawSolidPolygon(points, count, Fill(color));
    m_pRenderer->drawLines(points, count, true, Outline(color));
    // The spoke from the centre to the rim along the body's axis makes the rotation of a round
    // body visible.
    engine::Vec2 spoke[2] = {ToScreen(center), ToScreen(center + radius * axis)};
    m_pRenderer->drawLines(spoke, 2, false, Outline(color));
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    if (!m_pRenderer) return;
    engine::Vec2 points[2] = {ToScreen(p1), ToScreen(p2)};
    m_pRenderer->drawLines(points, 2, false, Outline(color));
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
    if (!m_pRenderer) return;
    // In metres, so the axes grow and shrink with the layer's zoom.
    const float axisLength = 0.4f;
    engine::Vec2 xAxis[2] = {ToScreen(xf.p), ToScreen(xf.p + axisLength * xf.q.GetXAxis())};
    engine::Vec2 yAxis[2] = {ToScreen(xf.p), ToScreen(xf.p + axisLength * xf.q.GetYAxis())};
    m_pRenderer->drawLines(xAxis, 2, false, engine::Color4F(1.f, 0.f, 0.f, 1.f));
    m_pRenderer->drawLines(yAxis, 2, false, engine::Color4F(0.f, 1.f, 0.f, 1.f));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    if (!m_pRenderer) return;
    // `size` is in pixels; a point is a small square around p.
    const float h = size * 0.5f / m_fRatio;
    // Dividing by the ratio cancels the scaling in ToScreen: size 8 at ratio 32 gives h = 0.125
    // metres, which becomes 4 points each way before the layer's transform.
    const b2Vec2 corners[4] = {p + b2Vec2(-h, -h), p + b2Vec2(h, -h), p + b2Vec2(h, h), p + b2Vec2(-h, h)};
    DrawSolidPolygon(corners, 4, color);
}
