#include "ShapeCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Smallest polygon area accepted, square metres: well above the point where Box2D's centroid
// and mass computations assert.
const float MIN_POLYGON_AREA = 4.0f * b2_linearSlop * b2_linearSlop;
// A polygon whose centre lies farther than this many times its own size from the body origin
// loses its rotational inertia to rounding once the body becomes dynamic.
const float MAX_OFFSET_PER_EXTENT = 100.0f;
// Coordinates beyond this (metres) overflow Box2D's single-precision area and mass sums.
const float MAX_COORDINATE = 1.0e5f;

bool AllFinite(const b2Vec2* v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::fabs(v[i].x) > MAX_COORDINATE ||
            std::fabs(v[i].y) > MAX_COORDINATE)
            return false;
    return true;
}

}  // namespace

namespace ShapeCheck {

std::string PolygonProblem(const b2Vec2* v, int count) {
    if (count < 3) return "fewer than 3 vertices";
    if (count > b2_maxPolygonVertices) return "more than 8 vertices for a polygon";
    if (!AllFinite(v, count)) return "a vertex is not a finite number or lies beyond the world";
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (b2DistanceSquared(v[i], v[j]) <= b2_linearSlop * b2_linearSlop)
                return "two vertices closer than the linear slop";

    double area2 = 0.0;  // twice the signed area
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        area2 += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (std::fabs(area2) * 0.5 < MIN_POLYGON_AREA) return "the vertices are collinear or enclose no area";

    // Convex: every corner turns the same way as the outline, and the turns add up to one revolution
    // (a star shape turns the same way at every corner but goes round twice).
    const double sense = area2 > 0.0 ? 1.0 : -1.0;
    double turning = 0.0;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        const b2Vec2& c = v[(i + 2) % count];
        const double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - b.x, e2y = c.y - b.y;
        const double cross = e1x * e2y - e1y * e2x;
        const double dot = e1x * e2x + e1y * e2y;
        const double scale = std::sqrt((e1x * e1x + e1y * e1y) * (e2x * e2x + e2y * e2y));
        if (cross * sense < -1e-6 * scale) return "the outline is concave";
        turning += std::atan2(cross, dot);
    }
    if (std::fabs(std::fabs(turning) - 2.0 * M_PI) > 0.1) return "the outline crosses itself";

    b2Vec2 centre(0.f, 0.f);
    for (int i = 0; i < count; ++i) centre += v[i];
    centre *= 1.0f / count;
    float extent = 0.f;
    for (int i = 0; i < count; ++i) extent = std::fmax(extent, b2Distance(v[i], centre));
    if (centre.Length() > MAX_OFFSET_PER_EXTENT * extent) return "the outline lies far away from its item";
    return std::string();
}

double SignedArea2(const b2Vec2* v, int count) {
    double area2 = 0.0;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        area2 += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area2;
}

int ConvexHull(const b2Vec2* v, int count, b2Vec2* out) {
    std::vector<b2Vec2> points;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return 0;
        bool repeated = false;
        for (const b2Vec2& p : points)
            if (b2DistanceSquared(p, v[i]) <= b2_linearSlop * b2_linearSlop) repeated = true;
        if (!repeated) points.push_back(v[i]);
    }
    if (points.size() < 3) return 0;
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
    };
    // Andrew's monotone chain: the lower hull left to right, then the upper hull back.
    std::vector<b2Vec2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
        hull[k++] = points[i];
    }
    const int corners = static_cast<int>(k) - 1;  // the last one repeats the first
    if (corners < 3) return 0;
    for (int i = 0; i < corners; ++i) out[i] = hull[i];
    return corners;
}

std::string ChainLoopProblem(const b2Vec2* v, int count) {
    if (count < 3) return "fewer than 3 vertices";
    if (!AllFinite(v, count)) return "a vertex is not a finite number or lies beyond the world";
    for (int i = 0; i < count; ++i)
        if (b2DistanceSquared(v[i], v[(i + 1) % count]) <= b2_linearSlop * b2_linearSlop)
            return "two neighbouring vertices closer than the linear slop";
    return std::string();
}

}  // namespace ShapeCheck
