// Lines, mirror images, distances and angles of the fans, mirrors and towers.
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>

#include "Geometry.h"

namespace {

// Checks plane geometry by comparing results with values worked out by hand. Lines are held as a,
// b, c with a*x + b*y + c = 0, and the line tests build theirs with LineFromSegment before
// measuring or mirroring against them. The angle functions are fed from tables that mix ordinary
// directions with awkward input: identical points, tiny and huge offsets, and whole turns. No
// state is shared, so the tests can run in any order.
TEST(Geometry, LineFromSegmentCoefficients) {
    TLine l = Geometry::LineFromSegment(TPoint(1, 2), TPoint(4, 6));
    EXPECT_DOUBLE_EQ(l.a, 4.0);
    EXPECT_DOUBLE_EQ(l.b, -3.0);
    // From (1,2) to (4,6), a is the rise 6 - 2 = 4, b is the negated run 1 - 4 = -3, and c = -(4 -
    // 6) = 2.
    EXPECT_DOUBLE_EQ(l.c, -(4.0 * 1 - 3.0 * 2));
    // Both end points lie on the line.
    EXPECT_DOUBLE_EQ(l.a * 1 + l.b * 2 + l.c, 0.0);
    EXPECT_DOUBLE_EQ(l.a * 4 + l.b * 6 + l.c, 0.0);
}

// The second point lies 10 units from the first, with each offset cut to two decimals: at 45
// degrees 7.071 becomes 7.07.
struct AngleLineCase {
    float angle;
    float dx, dy;  // offset of the second point
};

// How ctest and failure messages name a case.
inline void PrintTo(const AngleLineCase& c, std::ostream* os) {
    *os << c.angle << " degrees";
}

class LineFromPointAndAngleTest : public ::testing::TestWithParam<AngleLineCase> {};

// The sign matters for the cut: at -45 degrees dy is -7.07, where rounding down would give -7.08.
TEST_P(LineFromPointAndAngleTest, SecondPointRoundedTowardZero) {
    const AngleLineCase& c = GetParam();
    TPoint p(3, -2);
    TLine got = Geometry::LineFromPointAndAngle(p, c.angle);
    // Building the expected line through LineFromSegment leaves the second point as the only thing
    // that can differ.
    TLine want = Geometry::LineFromSegment(p, TPoint(p.x + c.dx, p.y + c.dy));
    EXPECT_DOUBLE_EQ(got.a, want.a);
    EXPECT_DOUBLE_EQ(got.b, want.b);
    EXPECT_DOUBLE_EQ(got.c, want.c);
}

INSTANTIATE_TEST_SUITE_P(Table, LineFromPointAndAngleTest,
                         ::testing::Values(AngleLineCase{45.f, 7.07f, 7.07f}, AngleLineCase{0.f, 10.f, 0.f},
                                           AngleLineCase{90.f, 0.f, 10.f}, AngleLineCase{180.f, -10.f, 0.f},
                                           AngleLineCase{-45.f, 7.07f, -7.07f},
                                           AngleLineCase{30.f, 8.66f, 5.f},
                                           // cos(60) lands a hair under 0.5 in float: 4.99.
                                           AngleLineCase{60.f, 4.99f, 8.66f}));

// The result is the distance from a point to its mirror image. (0,2) lies 2 above the x axis and
// gives 4; (1,0) lies 0.707 from the diagonal and gives 1.414.
TEST(Geometry, PointToLineDistanceIsTwiceThePerpendicular) {
    TLine xAxis = Geometry::LineFromSegment(TPoint(0, 0), TPoint(1, 0));
    EXPECT_FLOAT_EQ(Geometry::PointToLineDistance(TPoint(0, 2), xAxis), 4.f);
    TLine diagonal = Geometry::LineFromSegment(TPoint(0, 0), TPoint(1, 1));
    EXPECT_FLOAT_EQ(Geometry::PointToLineDistance(TPoint(1, 0), diagonal), std::sqrt(2.f));
}

TEST(Geometry, SymmetricalPointOfLine) {
    TLine diagonal = Geometry::LineFromSegment(TPoint(0, 0), TPoint(2, 2));
    // Mirroring in y = x swaps the coordinates, so (3,1) becomes (1,3).
    TPoint m = Geometry::SymmetricalPointOfLine(TPoint(3, 1), diagonal);
    EXPECT_FLOAT_EQ(m.x, 1.f);
    EXPECT_FLOAT_EQ(m.y, 3.f);
    // A vertical line has no slope, so the formula must work from a, b and c. Across x = 5, x
    // becomes 2 * 5 - 2 = 8 and y stays.
    TLine vertical = Geometry::LineFromSegment(TPoint(5, 0), TPoint(5, 9));
    m = Geometry::SymmetricalPointOfLine(TPoint(2, 7), vertical);
    EXPECT_FLOAT_EQ(m.x, 8.f);
    EXPECT_FLOAT_EQ(m.y, 7.f);
}

TEST(Geometry, DegenerateLineMirrorsNothing) {
    // Equal end points make a, b and c all 0. Dividing by a*a + b*b would then give NaN, so the
    // point must come back unchanged and the distance must be 0.
    TLine none = Geometry::LineFromSegment(TPoint(4, 4), TPoint(4, 4));
    TPoint m = Geometry::SymmetricalPointOfLine(TPoint(1, 2), none);
    EXPECT_FLOAT_EQ(m.x, 1.f);
    EXPECT_FLOAT_EQ(m.y, 2.f);
    EXPECT_FLOAT_EQ(Geometry::PointToLineDistance(TPoint(1, 2), none), 0.f);
}

TEST(Geometry, PointToPointDistance) {
    EXPECT_FLOAT_EQ(Geometry::PointToPointDistance(TPoint(1, 1), TPoint(4, 5)), 5.f);
    EXPECT_FLOAT_EQ(Geometry::PointToPointDistance(TPoint(-2, 0), TPoint(-2, 0)), 0.f);
}

// Degrees run counter-clockwise from the positive x axis; straight left is 180, not -180.
struct AngleCase {
    TPoint from, to;
    float degrees;
};

// How ctest and failure messages name a case.
inline void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << "(" << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << ")";
}

class PointToPointAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(PointToPointAngleTest, Direction) {
    const AngleCase& c = GetParam();
    float got = Geometry::PointToPointAngle(c.from, c.to);
    // EXPECT_NEAR would fail on NaN too; the separate check tells a missing direction from a wrong
    // one.
    EXPECT_FALSE(std::isnan(got));
    EXPECT_NEAR(got, c.degrees, 1e-4f);
}

// In the last row the squares would be 1e60, beyond the float range, so a length computed in float
// would be infinite and the angle lost.
INSTANTIATE_TEST_SUITE_P(Table, PointToPointAngleTest,
                         ::testing::Values(AngleCase{{0, 0}, {-1, 0}, 180.f},
                                           AngleCase{{0, 0}, {0, -1}, -90.f}, AngleCase{{0, 0}, {1, 1}, 45.f},
                                           AngleCase{{0, 0}, {1, 0}, 0.f}, AngleCase{{0, 0}, {0, 1}, 90.f},
                                           AngleCase{{2, 2}, {1, 1}, -135.f},
                                           AngleCase{{0, 0}, {-1, 1}, 135.f},
                                           // No direction between identical points: the positive x axis.
                                           AngleCase{{3, 7}, {3, 7}, 0.f}, AngleCase{{0, 0}, {0, 0}, 0.f},
                                           // Offsets whose squares underflow still have a direction.
                                           AngleCase{{0, 0}, {-1e-30f, 0}, 180.f},
                                           AngleCase{{0, 0}, {0, 1e-30f}, 90.f},
                                           AngleCase{{0, 0}, {1e30f, 1e30f}, 45.f}));

struct NormalizeCase {
    float in, out;
};

// How ctest and failure messages name a case.
inline void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.in << " degrees";
}

class NormalizeAngleTest : public ::testing::TestWithParam<NormalizeCase> {};

// The range includes 0 but not 360, so whole turns in either direction give 0. For -750, three
// turns are added: -750 + 1080 = 330.
TEST_P(NormalizeAngleTest, IntoZeroTo360) {
    EXPECT_FLOAT_EQ(Geometry::NormalizeAngle(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, NormalizeAngleTest,
                         ::testing::Values(NormalizeCase{-30.f, 330.f}, NormalizeCase{720.f, 0.f},
                                           NormalizeCase{360.f, 0.f}, NormalizeCase{-360.f, 0.f},
                                           NormalizeCase{45.f, 45.f}, NormalizeCase{-750.f, 330.f},
                                           NormalizeCase{359.5f, 359.5f}));

}  // namespace
