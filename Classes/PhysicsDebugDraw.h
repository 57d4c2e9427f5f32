#pragma once
// Draws the physics world's shapes through the engine renderer's debug lines and polygons, in the
// play layer's frame (world metres times the point ratio, then the layer's transform).

#include <box2d/box2d.h>

#include "engine/Types.h"

namespace engine {
class Renderer;
}

class PhysicsDebugDraw : public b2Draw {
public:
    explicit PhysicsDebugDraw(float pointsPerMetre);
    // Where the next DebugDraw of the world goes.
    void Begin(engine::Renderer* renderer, const engine::AffineTransform& layerToWorld);
    void End();

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    engine::Vec2 ToScreen(const b2Vec2& v) const;
    int CirclePoints(const b2Vec2& center, float radius, engine::Vec2* out) const;

    float m_fRatio;
    engine::Renderer* m_pRenderer = nullptr;
    engine::AffineTransform m_Transform;
};
