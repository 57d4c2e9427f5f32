/*
 * Builds implicit lines from points, mirrors points across them and measures distances and angles,
 * without shared state, with lines in double precision and points in single.
 */
#include "Geometry.h"

#include <cmath>

// (a, b) is the segment's direction turned by 90 degrees and c makes p1 satisfy the equation: (0,
// 0) to (10, 0) gives a = 0, b = -10, c = 0.
TLine Geometry::LineFromSegment(TPoint p1, TPoint p2) {
    double a = static_cast<double>(p2.y) - static_cast<double>(p1.y);
    double b = static_cast<double>(p1.x) - static_cast<double>(p2.x);
    double c = -(a * p1.x + b * p1.y);
    return TLine(a, b, c);
}

TLine Geometry::LineFromPointAndAngle(TPoint p, float angleDegrees) {
    float r = angleDegrees * DEG_TO_RAD;
    // At 45 degrees 0.7071 becomes 707.1, is cut to 707 and gives 7.07.
    float dx = static_cast<float>(static_cast<int>(std::cos(r) * 10.f * 100.f)) / 100.f;
    float dy = static_cast<float>(static_cast<int>(std::sin(r) * 10.f * 100.f)) / 100.f;
    return LineFromSegment(p, TPoint(p.x + dx, p.y + dy));
}

float Geometry::PointToPointDistance(TPoint p1, TPoint p2) {
    float dx = p1.x - p2.x;
    float dy = p1.y - p2.y;
    float sum = dx * dx + dy * dy;
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

TPoint Geometry::SymmetricalPointOfLine(TPoint p, TLine l) {
    const double a = l.a, b = l.b, c = l.c;
    const double d = a * a + b * b;
    if (d == 0.0) return p;
    const double x = p.x, y = p.y;
    // The division by d makes up for coefficients that are not normalised: (3, 4) across a = 0, b
    // = -10, c = 0 has d = 100 and lands on (3, -4).
    double mx = ((b * b - a * a) * x - 2.0 * a * b * y - 2.0 * a * c) / d;
    double my = ((a * a - b * b) * y - 2.0 * a * b * x - 2.0 * b * c) / d;
    return TPoint(static_cast<float>(mx), static_cast<float>(my));
}

float Geometry::PointToLineDistance(TPoint p, TLine l) {
    return PointToPointDistance(p, SymmetricalPointOfLine(p, l));
}

float Geometry::PointToPointAngle(TPoint from, TPoint to) {
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    if (dx == 0.f && dy == 0.f) return 0.f;
    float dist = PointToPointDistance(from, to);
    float theta;
    if (dist > 0.f && std::isfinite(dist)) {
        // Rounding may push the cosine a hair past 1; acos would give NaN there.
        float cosine = dx / dist;
        if (cosine > 1.f) cosine = 1.f;
        if (cosine < -1.f) cosine = -1.f;
        theta = std::acos(cosine) * RAD_TO_DEG;
    } else {
        // The squares under- or overflowed; the direction is still well defined.
        theta = static_cast<float>(std::fabs(std::atan2(static_cast<double>(dy), static_cast<double>(dx)))) *
                RAD_TO_DEG;
    }
    // acos covers only 0 to 180, so the sign of dy picks the half turn: straight down gives -90.
    if (dy < 0.f) return -theta;
    if (dy == 0.f && dx < 0.f) return 180.f;
    return theta;
}

float Geometry::NormalizeAngle(float degrees) {
    // fmod keeps the sign of its input, hence the added turn: -450 becomes -90, then 270.
    return std::fmod(std::fmod(degrees, 360.f) + 360.f, 360.f);
}
