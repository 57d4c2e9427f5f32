/*
 * Tests a closed outline for edges that meet, for zero area and for clockwise winding, in that
 * order, and returns the first problem as text. The crossing test and the area both rest on the
 * sign of cross products.
 */
#include "Outline.h"

namespace levellint {

namespace {

double Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
}

// Proper crossing or touching of segments ab and cd.
bool SegmentsMeet(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c, const b2Vec2& d) {
    // d1 and d2 tell on which side of cd the points a and b lie, d3 and d4 do the same for c and d
    // against ab. A zero means only that a point is on the line, so the range test must show that
    // it is within the segment.
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const b2Vec2& p, const b2Vec2& q, const b2Vec2& r) {  // r on pq, collinear
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    if (d1 == 0 && onSegment(c, d, a)) return true;
    if (d2 == 0 && onSegment(c, d, b)) return true;
    if (d3 == 0 && onSegment(a, b, c)) return true;
    if (d4 == 0 && onSegment(a, b, d)) return true;
    return false;
}

}  // namespace

double SignedArea2(const std::vector<b2Vec2>& v) {
    double area2 = 0.0;
    for (size_t i = 0; i < v.size(); ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % v.size()];
        // The square (0,0), (1,0), (1,1), (0,1) adds up to 2, twice its area; in reverse order it
        // gives -2.
        area2 += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area2;
}

std::string ChainLoopShapeProblem(const std::vector<b2Vec2>& v) {
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner; skip them.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsMeet(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n]))
                return "the outline crosses itself (edges " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + ")";
        }
    const double area2 = SignedArea2(v);
    if (area2 == 0.0) return "the outline encloses no area";
    if (area2 < 0.0)
        return "the chain loop runs clockwise, so its one-sided edges collide only from inside: list "
               "the vertices counter-clockwise (or check a negative scale ratio)";
    return std::string();
}

}  // namespace levellint
