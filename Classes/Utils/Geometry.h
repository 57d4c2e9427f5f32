#pragma once
// Points and implicit lines for the fans, mirrors and towers, and the angle helpers they use.
// Angles are degrees, counter-clockwise from the positive x axis.

// A point in points (single precision), passed by value.
struct TPoint {
    float x;
    float y;
    TPoint() : x(0.f), y(0.f) {}
    TPoint(float x_, float y_) : x(x_), y(y_) {}
};

// The line a*x + b*y + c = 0 (double precision, coefficients not normalised), passed by value.
struct TLine {
    double a;
    double b;
    double c;
    TLine() : a(0.0), b(0.0), c(0.0) {}
    TLine(double a_, double b_, double c_) : a(a_), b(b_), c(c_) {}
};

class Geometry {
public:
    static constexpr float DEG_TO_RAD = 0.017453292f;
    static constexpr float RAD_TO_DEG = 57.29578f;

    // The line through p1 and p2 (degenerate, all zero, when the points are equal).
    static TLine LineFromSegment(TPoint p1, TPoint p2);
    // The line through p heading at angleDegrees; the second point lies 10 points away, its offset
    // rounded toward zero to two decimals.
    static TLine LineFromPointAndAngle(TPoint p, float angleDegrees);
    static float PointToPointDistance(TPoint p1, TPoint p2);
    // The mirror image of p across l. A degenerate line (a = b = 0) mirrors nothing: p comes back.
    static TPoint SymmetricalPointOfLine(TPoint p, TLine l);
    // The distance between p and its mirror image across l: twice the perpendicular distance.
    static float PointToLineDistance(TPoint p, TLine l);
    // Direction from `from` to `to` in (-180, 180]. Two identical points have no direction; they
    // give 0 (the positive x axis) so callers never see NaN.
    static float PointToPointAngle(TPoint from, TPoint to);
    // The same direction in [0, 360).
    static float NormalizeAngle(float degrees);
};
