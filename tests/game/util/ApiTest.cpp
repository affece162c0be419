/*
 * Holds the pure geometry and counting functions of Api to values worked out by hand, without a
 * runtime, scene or camera. The helpers at the top rebuild curves and arcs from their textbook
 * formulas, so the results are compared with an independent calculation. Tests keep their inputs
 * in tables of named cases, and the trace scope prints the name when one fails. No state passes
 * between tests; the two line-crossing tests only share a constant table.
 */
#include "game/util/Api.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

// Positions come from a few float operations on small numbers and get a tight tolerance. Angles
// get a wider one, because an inverse cosine near ±1 magnifies rounding.
constexpr float kPositionTolerance = 1e-5f;
constexpr float kAngleTolerance = 1e-3f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Text(glm::vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

void ExpectNearVec(glm::vec3 actual, glm::vec3 expected, float tolerance = kPositionTolerance) {
    SCOPED_TRACE("actual " + Text(actual) + ", expected " + Text(expected));
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Exact comparison, for points that must be handed through or computed identically. A NaN on any
// axis fails it, since NaN is not equal to itself.
void ExpectSameVec(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_TRUE(actual == expected) << "actual " << Text(actual) << ", expected " << Text(expected);
}

// The quadratic Bézier polynomial with weights u², 2ut and t², which add up to 1. At t = 0.5 the
// control point counts for half and each end for a quarter.
glm::vec3 Quadratic(glm::vec3 s, glm::vec3 m, glm::vec3 e, float t) {
    const float u = 1.0f - t;
    return u * u * s + 2.0f * u * t * m + t * t * e;
}

// The cubic counterpart, with weights u³, 3u²t, 3ut² and t³. At t = 0.5 the ends count for an
// eighth each and the two control points for three eighths each.
glm::vec3 Cubic(glm::vec3 s, glm::vec3 m1, glm::vec3 m2, glm::vec3 e, float t) {
    const float u = 1.0f - t;
    return u * u * u * s + 3.0f * u * u * t * m1 + 3.0f * u * t * t * m2 + t * t * t * e;
}

// The point of a horizontal arc at angle a (radians) around center.
glm::vec3 ArcPoint(glm::vec3 center, float radius, float a) {
    // Angle 0 lies towards +x and a quarter turn towards +z. The height is fixed at 0 and the
    // centre's own height is not used.
    return {center.x + std::cos(a) * radius, 0.0f, center.z + std::sin(a) * radius};
}

glm::vec3 DegreesInXY(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::cos(a), std::sin(a), 0.0f};
}

}  // namespace

// ---- Curves
// -------------------------------------------------------------------------------------------------

TEST(ApiCurve, HoldsOnePointPerStepPlusTheExactEnd) {
    const glm::vec3 start(1.0f, 2.0f, 3.0f);
    const glm::vec3 end(7.3f, -1.1f, 0.7f);
    const glm::vec3 middle1(4.0f, 9.0f, -2.0f);
    const glm::vec3 middle2(-3.0f, 5.0f, 6.0f);
    // A count of n from 1 up gives n + 1 points. Zero and negative counts, down to the smallest
    // int, leave only the end point.
    const struct {
        int nultiple;
        std::size_t size;
    } cases[] = {{1, 2}, {2, 3}, {10, 11}, {0, 1}, {-1, 1}, {std::numeric_limits<int>::min(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("nultiple " + std::to_string(c.nultiple));
        const std::vector<std::vector<glm::vec3>> curves = {
            Api::CreatTwoBezierCurve(start, end, middle1, c.nultiple),
            Api::CreatThreeBezierCurve(start, end, middle1, middle2, c.nultiple),
            Api::CreatBezierCurveFromTwoPoint(start, end, 4.0f, c.nultiple),
            Api::CreatBezierCurveFromTwoPointBySelfUp(start, end, middle1, c.nultiple),
        };
        for (const auto& curve : curves) {
            ASSERT_EQ(curve.size(), c.size);
            ExpectSameVec(curve.back(), end);
            // With no steps the single point is the end, so the start can be demanded only from
            // one step up.
            if (c.nultiple >= 1) ExpectSameVec(curve.front(), start);
        }
    }
}

TEST(ApiCurve, QuadraticAndCubicFollowTheirBernsteinForms) {
    const glm::vec3 start(0.0f, 0.0f, 0.0f);
    const glm::vec3 end(10.0f, 0.0f, 4.0f);
    const glm::vec3 middle1(3.0f, 6.0f, -2.0f);
    const glm::vec3 middle2(8.0f, -4.0f, 5.0f);
    const int nultiple = 8;
    const auto quadratic = Api::CreatTwoBezierCurve(start, end, middle1, nultiple);
    const auto cubic = Api::CreatThreeBezierCurve(start, end, middle1, middle2, nultiple);
    ASSERT_EQ(quadratic.size(), 9u);
    ASSERT_EQ(cubic.size(), 9u);
    // Sample i belongs to t = i / 8. At i = 4 the quadratic is 0.5 · (3, 6, -2) + 0.25 · (10, 0,
    // 4) = (4, 3, 0). The ninth point is left out, as the size test already demands it to be
    // exactly the end.
    for (int i = 0; i < nultiple; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(nultiple);
        SCOPED_TRACE("t " + std::to_string(t));
        ExpectNearVec(quadratic[static_cast<std::size_t>(i)], Quadratic(start, middle1, end, t));
        ExpectNearVec(cubic[static_cast<std::size_t>(i)], Cubic(start, middle1, middle2, end, t));
    }
}

TEST(ApiCurve, ControlPointOnTheStartKeepsTheFirstStepThere) {
    // With the control point a hair to the side (x) of a start-to-end line along z, the curve's x is
    // t(1 - t)·offset when the first step stays at the start, and twice that once the control point
    // is far enough away to be stepped towards.
    const glm::vec3 start(0.0f, 0.0f, 0.0f);
    const glm::vec3 end(0.0f, 0.0f, 1.0f);
    // If the first of the two blended points stays at the start, its x is 0 and only the second,
    // (1 - t) · offset, is blended in with weight t: factor 1. If it moves, it adds the same
    // amount again: factor 2. At t = 0.5 the offset 0.00002 therefore gives x = 0.00001.
    const struct {
        const char* name;
        float offset;
        float factor;
    } cases[] = {
        {"exactly on the start", 0.0f, 0.0f},
        {"within 0.00001 of the start", 0.000009f, 1.0f},
        {"beyond 0.00001 of the start", 0.00002f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto curve = Api::CreatTwoBezierCurve(start, end, glm::vec3(c.offset, 0.0f, 0.0f), 4);
        ASSERT_EQ(curve.size(), 5u);
        ExpectSameVec(curve.front(), start);
        ExpectSameVec(curve.back(), end);
        for (std::size_t i = 0; i < 4; ++i) {
            const float t = static_cast<float>(i) / 4.0f;
            SCOPED_TRACE("t " + std::to_string(t));
            EXPECT_TRUE(std::isfinite(curve[i].x) && std::isfinite(curve[i].y) && std::isfinite(curve[i].z));
            // The two factors differ by about 2e-6 at the smaller offset, which the usual position
            // tolerance of 1e-5 would hide.
            EXPECT_NEAR(curve[i].x, c.factor * t * (1.0f - t) * c.offset, 1e-8f);
            // Start and control point both have z 0, so only the end's weight t² is left in every
            // case.
            EXPECT_NEAR(curve[i].z, t * t, kPositionTolerance);
        }
    }
}

TEST(ApiCurve, BySelfUpPassesHalfOfUpOverTheMidpoint) {
    const struct {
        const char* name;
        glm::vec3 start, end, up;
    } cases[] = {
        {"level jump", {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 10.0f}, {0.0f, 10.0f, 0.0f}},
        {"jump downhill with a tilted up", {1.0f, 5.0f, -2.0f}, {-3.0f, 1.0f, 6.0f}, {2.0f, 6.0f, -1.0f}},
        {"points that coincide", {2.0f, 3.0f, 4.0f}, {2.0f, 3.0f, 4.0f}, {0.0f, 8.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto curve = Api::CreatBezierCurveFromTwoPointBySelfUp(c.start, c.end, c.up, 10);
        ASSERT_EQ(curve.size(), 11u);
        ExpectSameVec(curve.front(), c.start);
        ExpectSameVec(curve.back(), c.end);
        // Sample 5 of 10 is t = 0.5. With the control point at the midpoint plus up, the curve
        // there is the midpoint plus half of up: for the level jump (2, 0, 5) + (0, 5, 0) = (2, 5,
        // 5).
        ExpectNearVec(curve[5], (c.start + c.end) * 0.5f + c.up * 0.5f);
    }
}

TEST(ApiCurve, FromTwoPointLiftsTheControlFromTheStartsHeight) {
    // The control point sits over the horizontal midpoint at start height + offY, so with offY 0 a
    // rising curve stays below the straight line and its middle sample is at a quarter of the rise.
    const glm::vec3 start(0.0f, 0.0f, 0.0f);
    const glm::vec3 end(4.0f, 8.0f, 2.0f);
    for (const float offY : {0.0f, 3.0f, -2.0f}) {
        SCOPED_TRACE("offY " + std::to_string(offY));
        const auto curve = Api::CreatBezierCurveFromTwoPoint(start, end, offY, 10);
        const auto expected = Api::CreatTwoBezierCurve(start, end, glm::vec3(2.0f, offY, 1.0f), 10);
        ASSERT_EQ(curve.size(), expected.size());
        for (std::size_t i = 0; i < curve.size(); ++i) {
            ExpectNearVec(curve[i], expected[i]);
        }
        // At t = 0.5 the height is a quarter of the end's plus half of the control's: with offY 3
        // that is 2 + 1.5 = 3.5. The start adds nothing, being at height 0.
        EXPECT_NEAR(curve[5].y, 0.25f * end.y + 0.5f * offY, kPositionTolerance);
    }
}

// ---- Arcs
// ---------------------------------------------------------------------------------------------------

TEST(ApiArc, SamplesFromTheStartAngleToTheEndAngle) {
    const glm::vec3 center(1.0f, 5.0f, -2.0f);
    const float radius = 3.0f;
    // Samples step from the lower angle to the higher one, and the exact end closes the list. A
    // backwards arc is the same list reversed: from 0.25 to 0 it gives 0.25, 0.2, 0.1, 0, whereas
    // stepping down from 0.25 would give 0.15 and 0.05.
    const struct {
        const char* name;
        float startRadian, endRadian, theta;
        std::vector<float> angles;
    } cases[] = {
        {"equal angles", 1.0f, 1.0f, 0.1f, {1.0f}},
        {"last step shorter", 0.0f, 0.25f, 0.1f, {0.0f, 0.1f, 0.2f, 0.25f}},
        {"start above end runs backwards", 0.25f, 0.0f, 0.1f, {0.25f, 0.2f, 0.1f, 0.0f}},
        {"zero step uses 0.001", 0.0f, 0.0025f, 0.0f, {0.0f, 0.001f, 0.002f, 0.0025f}},
        {"negative step by its magnitude", 0.0f, 1.2f, -0.5f, {0.0f, 0.5f, 1.0f, 1.2f}},
        {"negative angles", -1.0f, -0.5f, 0.2f, {-1.0f, -0.8f, -0.6f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto arc = Api::GetArc(c.startRadian, c.endRadian, center, radius, c.theta);
        ASSERT_EQ(arc.size(), c.angles.size());
        for (std::size_t i = 0; i < arc.size(); ++i) {
            ExpectNearVec(arc[i], ArcPoint(center, radius, c.angles[i]));
        }
    }
}

TEST(ApiArc, LiesAtHeightZeroAndTurnsByTheOffset) {
    const glm::vec3 center(1.0f, 5.0f, 2.0f);
    // The offset is subtracted from both angles. The start becomes π/2 - π/2 = 0, which is centre
    // x 1 + 3 = 4, and the end becomes π/2, which is centre z 2 + 3 = 5.
    const auto arc = Api::GetArc(kHalfPi, std::numbers::pi_v<float>, center, 3.0f, 0.1f, kHalfPi);
    ASSERT_FALSE(arc.empty());
    ExpectNearVec(arc.front(), glm::vec3(4.0f, 0.0f, 2.0f));
    ExpectNearVec(arc.back(), glm::vec3(1.0f, 0.0f, 5.0f));
    for (const glm::vec3& p : arc) {
        // The centre's height of 5 must not leak into the arc.
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(glm::distance(glm::vec3(p.x, 0.0f, p.z), glm::vec3(center.x, 0.0f, center.z)), 3.0f,
                    kPositionTolerance);
    }
}

TEST(ApiArc, AngleFormTakesDegreesAndKeepsTheStepInRadians) {
    const glm::vec3 center(0.0f, 0.0f, 0.0f);
    const auto arc = Api::GetArcAngle(0.0f, 90.0f, center, 2.0f);
    // 90 degrees are about 1.571 radians, so steps of 0.1 radians give 16 samples from 0 to 1.5,
    // and the end makes 17. A step read as degrees would give several hundred points.
    ASSERT_EQ(arc.size(), 17u);
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        ExpectNearVec(arc[i], ArcPoint(center, 2.0f, 0.1f * static_cast<float>(i)));
    }
    ExpectNearVec(arc.back(), glm::vec3(0.0f, 0.0f, 2.0f));

    // In this form the offset is in degrees too: the arc runs from 90 - 90 = 0 to 0 - 90 = -90
    // degrees, which points to -z.
    const auto backwards = Api::GetArcAngle(90.0f, 0.0f, center, 2.0f, 0.1f, 90.0f);
    ASSERT_EQ(backwards.size(), 17u);
    ExpectNearVec(backwards.front(), glm::vec3(2.0f, 0.0f, 0.0f));
    ExpectNearVec(backwards.back(), glm::vec3(0.0f, 0.0f, -2.0f));
}

TEST(ApiArc, EndsWhenTheStepCannotMoveTheAngle) {
    const glm::vec3 center(0.0f, 0.0f, 0.0f);
    // Adding 0.1 to 1e30 or to minus infinity gives the same float back, so a loop that only waits
    // for the angle to pass the end would not finish. The arc is then cut down to its two ends.
    const struct {
        const char* name;
        float startRadian, endRadian;
    } cases[] = {
        {"huge angles", 1e30f, 2e30f},
        {"from minus infinity", -kInf, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto arc = Api::GetArc(c.startRadian, c.endRadian, center, 1.0f);
        ASSERT_EQ(arc.size(), 2u);
        // Only the end is compared, because the cosine of an infinite start angle is not a number.
        ExpectSameVec(arc.back(), ArcPoint(center, 1.0f, c.endRadian));
    }
}

// ---- Directions
// ---------------------------------------------------------------------------------------------

TEST(ApiDirection, HorizontalSideIsTheSignOfTheTurnAboutUp) {
    // y up and right-handed: facing +z, the +x side is on the left.
    const struct {
        const char* name;
        glm::vec3 position, forward, target;
        Api::Direction expected;
    } cases[] = {
        {"facing +z, target towards +x", {0, 0, 0}, {0, 0, 1}, {1, 0, 5}, Api::Direction::Left},
        {"facing +z, target towards -x", {0, 0, 0}, {0, 0, 1}, {-1, 0, 5}, Api::Direction::Right},
        {"facing +x from elsewhere, target towards +z",
         {10, 3, 10},
         {1, 0, 0},
         {11, 0, 12},
         Api::Direction::Right},
        {"straight ahead", {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, Api::Direction::Center},
        {"straight behind", {0, 0, 0}, {0, 0, 1}, {0, 0, -5}, Api::Direction::Center},
        {"straight above", {0, 0, 0}, {0, 0, 1}, {0, 9, 0}, Api::Direction::Center},
        {"not a number", {0, 0, 0}, {0, 0, 1}, {kNaN, 0, 5}, Api::Direction::Center},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Api::GetHorizontalDirection(c.position, c.forward, c.target), c.expected);
    }
}

TEST(ApiDirection, VerticalIsAheadOrBehind) {
    // The sign of the offset along forward decides. The target (3, 8, 2) seen from (1, 1, 1) is
    // offset by (2, 7, 1), and along +z only the 1 counts, so it is Up. Sideways and height
    // differences play no part with a level forward.
    const struct {
        const char* name;
        glm::vec3 position, forward, target;
        Api::Direction expected;
    } cases[] = {
        {"ahead", {1, 1, 1}, {0, 0, 1}, {3, 8, 2}, Api::Direction::Up},
        {"behind", {1, 1, 1}, {0, 0, 1}, {3, 8, 0}, Api::Direction::Down},
        {"level with the placement", {1, 1, 1}, {0, 0, 1}, {3, 8, 1}, Api::Direction::Center},
        {"not a number", {1, 1, 1}, {0, 0, 1}, {0, 0, kNaN}, Api::Direction::Center},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Api::GetVerticalDirection(c.position, c.forward, c.target), c.expected);
    }
}

TEST(ApiDirection, HorizontalDistanceIsMeasuredAlongRightAtThePlacementsHeight) {
    const float diagonal = std::sqrt(0.5f);
    // The offset is flattened to the placement's height and then projected onto right. For the
    // turned placement the offset (2, 0, -3) along (0, 0, -1) gives 3. The result is signed, so
    // the other side comes out negative.
    const struct {
        const char* name;
        glm::vec3 position, right, target;
        float expected;
    } cases[] = {
        {"to the right, height ignored", {0, 5, 0}, {1, 0, 0}, {3, 100, 7}, 3.0f},
        {"to the other side", {0, 5, 0}, {1, 0, 0}, {-2, 0, 4}, -2.0f},
        {"straight ahead", {0, 5, 0}, {1, 0, 0}, {0, 0, 4}, 0.0f},
        {"on the placement", {0, 5, 0}, {1, 0, 0}, {0, 5, 0}, 0.0f},
        {"turned placement", {1, 0, 1}, {0, 0, -1}, {3, 0, -2}, 3.0f},
        {"diagonal right", {0, 0, 0}, {diagonal, 0, diagonal}, {1, 0, 1}, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Api::GetHorizontalDis(c.position, c.right, c.target), c.expected, kPositionTolerance);
    }
}

// ---- Points, circles and lines
// ------------------------------------------------------------------------------

TEST(ApiPoint, InCircleCountsTheBoundaryAndAllThreeAxes) {
    // The test is really a sphere: (3, 4, 0) is exactly 5 from the origin and counts as inside,
    // while 0.1 more in z gives about 5.001 and falls out.
    const struct {
        const char* name;
        glm::vec3 point, center;
        float radius;
        bool expected;
    } cases[] = {
        {"inside", {1, 1, 1}, {0, 0, 0}, 2.0f, true},
        {"on the boundary", {3, 4, 0}, {0, 0, 0}, 5.0f, true},
        {"outside", {3, 4, 0.1f}, {0, 0, 0}, 5.0f, false},
        {"off in z", {1, 0, 2}, {1, 0, 0}, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Api::PointIsInCircle(c.point, c.center, c.radius), c.expected);
    }
}

TEST(ApiPoint, InLineNeedsTheDistancesToAddUpExactly) {
    // A point is on the segment when its distances to both ends add up to the segment's length,
    // with no tolerance. At 0.001 to the side the sum is about 2.000001, which a float still tells
    // from 2. Beyond the end, at x 3, it is 3 + 1 = 4.
    const struct {
        const char* name;
        glm::vec3 point, linePoint1, linePoint2;
        bool expected;
    } cases[] = {
        {"midpoint", {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, true},
        {"end point", {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, true},
        {"midpoint of a diagonal", {1, 1, 1}, {0, 0, 0}, {2, 2, 2}, true},
        {"0.001 off the segment", {1, 0.001f, 0}, {0, 0, 0}, {2, 0, 0}, false},
        {"on the line beyond the end", {3, 0, 0}, {0, 0, 0}, {2, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Api::PointIsInLine(c.point, c.linePoint1, c.linePoint2), c.expected);
    }
}

TEST(ApiPoint, PerpendicularFootLiesOnTheInfiniteLine) {
    // The foot is begin plus the direction scaled by (point - begin)·direction / |direction|². For
    // (1, 2, 0) and the direction (1, 1, 0) that is 3/2, so (1.5, 1.5, 0). The factor is not
    // limited to 0..1, so the foot may lie past either end. Ends that nearly coincide give begin,
    // which avoids dividing by almost zero.
    const struct {
        const char* name;
        glm::vec3 point, begin, end, expected;
    } cases[] = {
        {"begin equals end", {5, 5, 5}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"begin and end closer than 1e-8", {5, 5, 5}, {0, 0, 0}, {5e-9f, 0, 0}, {0, 0, 0}},
        {"foot inside the segment", {1, 3, 0}, {0, 0, 0}, {4, 0, 0}, {1, 0, 0}},
        {"foot beyond the end", {6, -2, 1}, {0, 0, 0}, {4, 0, 0}, {6, 0, 0}},
        {"point on the line", {2, 2, 2}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
        {"diagonal line", {2, 0, 0}, {0, 0, 0}, {0, 2, 2}, {0, 0, 0}},
        {"diagonal line, offset point", {1, 2, 0}, {0, 0, 0}, {1, 1, 0}, {1.5f, 1.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNearVec(Api::Point2lineVerticalPoint(c.point, c.begin, c.end), c.expected);
    }
}

TEST(ApiPoint, DistanceFromLine) {
    const glm::vec3 onLine = glm::vec3(1, 0, 2) * (8.0f / 9.0f);
    // The line counts as infinite, so (10, 2, 0) is 2 away although the given points stop at x 1.
    // For the tilted line the squared length 4 minus the squared projection 2 leaves √2.
    // Coinciding line points fall back to the plain distance, 5 for (3, 4, 0).
    const struct {
        const char* name;
        glm::vec3 point, linePoint1, linePoint2;
        float expected;
    } cases[] = {
        {"above the x axis", {7, 3, 0}, {0, 0, 0}, {1, 0, 0}, 3.0f},
        {"beyond the segment", {10, 2, 0}, {0, 0, 0}, {1, 0, 0}, 2.0f},
        {"tilted line", {0, 2, 0}, {0, 0, 0}, {1, 1, 0}, std::sqrt(2.0f)},
        {"line points coincide", {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5.0f},
        // Rounding makes |v|² a little smaller than |p|² here; a point on the line is at 0.
        {"point on the line", onLine, {0, 0, 0}, {1, 0, 2}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float distance = Api::DisPoint2Line(c.point, c.linePoint1, c.linePoint2);
        EXPECT_FALSE(std::isnan(distance));
        // A square root magnifies rounding near zero: an error of 1e-7 under the root becomes
        // about 3e-4, hence the wider tolerance.
        EXPECT_NEAR(distance, c.expected, 1e-3f);
    }
}

TEST(ApiPoint, LineReachesIntoCircle) {
    const glm::vec3 center(0, 0, 0);
    const float radius = 1.0f;
    // A segment counts when either end is inside, or when the foot of the perpendicular from the
    // centre is both within the radius and between the ends. The last case needs the second
    // condition: the line through x 2 to 4 runs through the centre, but the segment itself does
    // not reach the circle.
    const struct {
        const char* name;
        glm::vec3 linePoint1, linePoint2;
        bool expected;
    } cases[] = {
        {"first end inside", {0.5f, 0, 0}, {5, 0, 0}, true},
        {"second end inside", {5, 0, 0}, {0, 0, 0.5f}, true},
        {"crosses the circle", {-2, 0, 0.5f}, {2, 0, 0.5f}, true},
        {"tangent", {-2, 0, 1}, {2, 0, 1}, true},
        {"passes outside", {-2, 0, 1.5f}, {2, 0, 1.5f}, false},
        {"passes above", {-2, 1.5f, 0}, {2, 1.5f, 0}, false},
        {"points away, foot off the segment", {2, 0, 0}, {4, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Api::LineIsInCircle(c.linePoint1, c.linePoint2, center, radius), c.expected);
    }
}

// ---- Line crossings
// -----------------------------------------------------------------------------------------

namespace {

// One pair of segments, a-b and c-d, with the expected code. Code 1 means the segments meet, -1
// that only their extended lines do, -2 that they are parallel, and 0 that one of them has no
// length in the plane. The point is the crossing for 1 and -1, and zero otherwise.
struct CrossingCase {
    const char* name;
    glm::vec3 a, b, c, d;
    int code;
    glm::vec3 point;
};

// A segment without length has a zero cross product with any other, just like a parallel one, so
// that case has to be told apart first to give 0 and not -2. Length is judged in x and z alone:
// ends that differ only in height count as coinciding.
const CrossingCase kCrossingCases[] = {
    {"segments cross", {0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, 1, {1, 0, 1}},
    {"heights are not read", {0, 5, 0}, {2, -3, 2}, {0, 7, 2}, {2, 1, 0}, 1, {1, 0, 1}},
    {"touching at an end point", {0, 0, 0}, {1, 0, 1}, {1, 0, 1}, {2, 0, 0}, 1, {1, 0, 1}},
    {"lines cross beyond the second segment", {0, 0, 0}, {2, 0, 0}, {1, 0, 1}, {1, 0, 3}, -1, {1, 0, 0}},
    {"lines cross beyond both segments", {0, 0, 0}, {1, 0, 0}, {3, 0, 1}, {3, 0, 2}, -1, {3, 0, 0}},
    {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}, -2, {0, 0, 0}},
    {"collinear and overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, -2, {0, 0, 0}},
    {"second segment's ends coincide", {0, 0, 0}, {2, 0, 2}, {1, 0, 1}, {1, 0, 1}, 0, {0, 0, 0}},
    {"second segment differs only in height", {0, 0, 0}, {2, 0, 2}, {1, 0, 1}, {1, 4, 1}, 0, {0, 0, 0}},
    {"first segment's ends coincide", {1, 0, 1}, {1, 0, 1}, {0, 0, 2}, {2, 0, 0}, 0, {0, 0, 0}},
};

}  // namespace

TEST(ApiLineIntersection, CodesAndCrossingPointInTheXZPlane) {
    for (const auto& c : kCrossingCases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a code that returned without writing the point
        // would be noticed. Codes 0 and -2 have to reset it to zero.
        glm::vec3 contractPoint(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(Api::LineIntersection(c.a, c.b, c.c, c.d, contractPoint), c.code);
        ExpectNearVec(contractPoint, c.point);
    }
}

TEST(ApiLineIntersection, FlatFormGivesTheSameCodesInTheXYPlane) {
    // Maps z onto the flat form's y and drops the height, so the shared table and its codes hold
    // unchanged.
    const auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
    for (const auto& c : kCrossingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Api::LineIntersection(flat(c.a), flat(c.b), flat(c.c), flat(c.d)), c.code);
    }
}

// ---- Planes
// -------------------------------------------------------------------------------------------------

TEST(ApiPlane, ThroughThreePointsFollowsTheirOrder) {
    // The normal is the unit vector of (p2 - p1) × (p3 - p1), and distance is minus its dot
    // product with a point of the plane. For the raised floor (0, 0, 1) × (1, 0, 0) gives +y and
    // the distance -3. Swapping the last two points flips both signs. Collinear points leave a
    // zero normal and a zero distance.
    const struct {
        const char* name;
        glm::vec3 p1, p2, p3, normal;
        float distance;
    } cases[] = {
        {"floor, facing up", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.0f},
        {"raised floor", {0, 3, 0}, {0, 3, 1}, {1, 3, 0}, {0, 1, 0}, -3.0f},
        {"raised floor, facing down", {0, 3, 0}, {1, 3, 0}, {0, 3, 1}, {0, -1, 0}, 3.0f},
        {"slanted",
         {0, 0, 1},
         {1, 0, 0},
         {0, 1, 0},
         glm::vec3(1, 1, 1) / std::sqrt(3.0f),
         -1.0f / std::sqrt(3.0f)},
        {"collinear points", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Api::Plane plane(c.p1, c.p2, c.p3);
        ExpectNearVec(plane.normal, c.normal);
        EXPECT_NEAR(plane.distance, c.distance, kPositionTolerance);
    }
}

TEST(ApiPlane, NormalAndDistanceFormKeepsTheNormalUnit) {
    // Only the normal is scaled to unit length; the distance is kept as given. The plane is
    // therefore y = 3, and a point at height 5 is 5 - 3 = 2 above it.
    const Api::Plane plane(glm::vec3(0, 2, 0), -3.0f);
    ExpectNearVec(plane.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(plane.distance, -3.0f);
    EXPECT_NEAR(Api::DisPoint2Surface2(glm::vec3(4, 5, -1), plane), 2.0f, kPositionTolerance);

    // A normal this short becomes the zero vector instead of being stretched to unit length.
    const Api::Plane flat(glm::vec3(0, 0.000001f, 0), 1.0f);
    ExpectSameVec(flat.normal, glm::vec3(0, 0, 0));
}

TEST(ApiPlane, SignedDistanceIsOnTheNormalsSide) {
    // The value is normal·point + distance: for height 1 under the floor at 3 it is 1 - 3 = -2.
    // The order of the points decides which side is positive. A plane of collinear points has a
    // zero normal, so any point is at 0.
    const struct {
        const char* name;
        glm::vec3 point, p1, p2, p3;
        float expected;
    } cases[] = {
        {"above a floor facing up", {5, 2, -7}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0f},
        {"above a floor facing down", {5, 2, -7}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -2.0f},
        {"below a raised floor", {5, 1, 5}, {0, 3, 0}, {0, 3, 1}, {1, 3, 0}, -2.0f},
        {"off a slanted plane", {1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 2.0f / std::sqrt(3.0f)},
        {"on a slanted plane", {0.5f, 0.5f, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.0f},
        {"plane of collinear points", {4, 5, 6}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Api::DisPoint2Surface2(c.point, c.p1, c.p2, c.p3), c.expected, kPositionTolerance);
        // The form that takes a ready plane must agree with the one that builds it from three
        // points.
        EXPECT_NEAR(Api::DisPoint2Surface2(c.point, Api::Plane(c.p1, c.p2, c.p3)), c.expected,
                    kPositionTolerance);
    }
}

TEST(ApiPlane, FixedCoefficientDistanceIsTrueOnlyForPlanesItCanSolve) {
    const glm::vec3 p1(0, 0, 1), p2(1, 0, 0), p3(0, 1, 0);  // x + y + z = 1
    EXPECT_NEAR(Api::DisPoint2Surface(glm::vec3(1, 1, 1), p1, p2, p3), 2.0f / std::sqrt(3.0f),
                kPositionTolerance);
    // The three-point form drops the sign: (-1, -1, -1) lies on the far side of the plane, yet the
    // result is |-3 - 1| / √3, a positive number.
    EXPECT_NEAR(Api::DisPoint2Surface(glm::vec3(-1, -1, -1), p1, p2, p3), 4.0f / std::sqrt(3.0f),
                kPositionTolerance);
    EXPECT_NEAR(Api::DisPoint2Surface(glm::vec3(0.5f, 0.5f, 0), p1, p2, p3), 0.0f, kPositionTolerance);

    // For these inputs the result is not a finite number. The second row is the same plane x + y +
    // z = 1 as above with its points in another order, so what matters is how the points are
    // passed and not just the plane.
    const struct {
        const char* name;
        glm::vec3 p1, p2, p3;
    } unsolvable[] = {
        {"floor: the normal has no x", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"first two points at the same z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : unsolvable) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(std::isfinite(Api::DisPoint2Surface(glm::vec3(1, 1, 1), c.p1, c.p2, c.p3)));
    }
}

TEST(ApiPlane, FactorDistanceIsUnsigned) {
    // The distance is |ax + by + cz + d| divided by the length of (a, b, c), so the factors need
    // no scaling beforehand. For 2y - 4 = 0 and y = -1 that is |-2 - 4| / 2 = 3.
    const struct {
        const char* name;
        glm::vec3 point;
        float a, b, c, d;
        float expected;
    } cases[] = {
        {"off x + y + z = 1", {1, 1, 1}, 1, 1, 1, -1, 2.0f / std::sqrt(3.0f)},
        {"behind x + y + z = 1", {-1, -1, -1}, 1, 1, 1, -1, 4.0f / std::sqrt(3.0f)},
        {"below y = 2, unnormalised", {7, -1, -3}, 0, 2, 0, -4, 3.0f},
        {"on the plane", {0, 0, 5}, 0, 0, 3, -15, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Api::DisPoint2Surface(c.point, c.a, c.b, c.c, c.d), c.expected, kPositionTolerance);
    }
}

TEST(ApiPlane, SurfaceAngleIsTheAngleBetweenNormals) {
    // The angle runs from 0 to 180 and depends on the order of the points, because that order
    // turns the normal: the same floor listed the other way round is at 180. For the slope (0, 0,
    // 1) × (1, 1, 0) = (-1, 1, 0), which is 45 degrees from straight up. A zero normal gives 0.
    const struct {
        const char* name;
        glm::vec3 s1p1, s1p2, s1p3, s2p1, s2p2, s2p3;
        float expected;
    } cases[] = {
        {"same normal", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 4, 0}, {0, 4, 2}, {3, 4, 0}, 0.0f},
        {"floor and wall", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90.0f},
        {"floor and the floor facing down",
         {0, 0, 0},
         {0, 0, 1},
         {1, 0, 0},
         {0, 0, 0},
         {1, 0, 0},
         {0, 0, 1},
         180.0f},
        {"floor and a 45 degree slope",
         {0, 0, 0},
         {0, 0, 1},
         {1, 0, 0},
         {0, 0, 0},
         {0, 0, 1},
         {1, 1, 0},
         45.0f},
        {"collinear points make no angle",
         {0, 0, 0},
         {0, 0, 1},
         {1, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {2, 2, 2},
         0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Api::SurfaceAngle(c.s1p1, c.s1p2, c.s1p3, c.s2p1, c.s2p2, c.s2p3), c.expected,
                    kAngleTolerance);
        EXPECT_NEAR(Api::SurfaceAngle(Api::Plane(c.s1p1, c.s1p2, c.s1p3), Api::Plane(c.s2p1, c.s2p2, c.s2p3)),
                    c.expected, kAngleTolerance);
    }
}

// ---- Angles and rotation
// ------------------------------------------------------------------------------------

TEST(ApiAngle, Angle360RunsCounterClockwiseInXYUpTo360) {
    const glm::vec3 slanted(1, 0, 2);
    // The unsigned angle is kept when the z part of from × to is positive and is subtracted from
    // 360 otherwise. Equal directions have a z part of 0 and so give 360 - 0 = 360, not 0. A
    // direction along z also has no z part in the product, so its 90 degrees become 270.
    const struct {
        const char* name;
        glm::vec3 from_, to_;
        float expected;
    } cases[] = {
        {"equal directions", {1, 0, 0}, {1, 0, 0}, 360.0f},
        {"opposite directions", {1, 0, 0}, {-1, 0, 0}, 180.0f},
        {"quarter turn counter-clockwise", {1, 0, 0}, {0, 1, 0}, 90.0f},
        {"quarter turn clockwise", {1, 0, 0}, {0, -1, 0}, 270.0f},
        {"three eighths counter-clockwise", {2, 0, 0}, {-1, 1, 0}, 135.0f},
        {"out of the x-y plane counts as clockwise", {1, 0, 0}, {0, 0, 1}, 270.0f},
        {"zero vector", {0, 0, 0}, {1, 2, 3}, 360.0f},
        // The cosine of these comes out a hair beyond ±1 before it is clamped.
        {"same direction, other length", slanted, slanted * 0.7f, 360.0f},
        {"opposite direction, other length", slanted, slanted * -0.7f, 180.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Api::Angle_360(c.from_, c.to_), c.expected, kAngleTolerance);
    }
}

TEST(ApiAngle, DirFromXMeasuresFromTheXAxis) {
    // Behaves like Angle_360 with +x as the first direction. For (1, -1, 0) the unsigned angle is
    // 45 and the turn is clockwise, so the result is 315, and +x itself gives 360.
    const struct {
        glm::vec3 dir;
        float expected;
    } cases[] = {
        {{1, 0, 0}, 360.0f},  {{0, 1, 0}, 90.0f},   {{0, -1, 0}, 270.0f},
        {{-1, 1, 0}, 135.0f}, {{1, -1, 0}, 315.0f}, {{-3, 0, 0}, 180.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.dir));
        EXPECT_NEAR(Api::DirFromX(c.dir), c.expected, kAngleTolerance);
    }
}

TEST(ApiAngle, AngleMinIsTheAngleBetweenLines) {
    // Lines have no direction, so the result is folded into 0 to 90. A direction at 200 degrees is
    // 160 away from +x by the short way, and 180 - 160 leaves 20; one at 300 degrees is 60 away
    // and stays 60.
    const struct {
        const char* name;
        glm::vec3 from_, to_;
        float expected;
    } cases[] = {
        {"135 degrees", {1, 0, 0}, {-1, 1, 0}, 45.0f},
        {"270 degrees", {1, 0, 0}, {0, -1, 0}, 90.0f},
        {"equal directions", {1, 0, 0}, {1, 0, 0}, 0.0f},
        {"opposite directions", {1, 0, 0}, {-1, 0, 0}, 0.0f},
        {"30 degrees", {1, 0, 0}, DegreesInXY(30.0f), 30.0f},
        {"90 degrees", {1, 0, 0}, {0, 1, 0}, 90.0f},
        {"100 degrees", {1, 0, 0}, DegreesInXY(100.0f), 80.0f},
        {"200 degrees", {1, 0, 0}, DegreesInXY(200.0f), 20.0f},
        {"300 degrees", {1, 0, 0}, DegreesInXY(300.0f), 60.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Api::Angle_Min(c.from_, c.to_), c.expected, kAngleTolerance);
    }
}

TEST(ApiAngle, VectorRotateTurnsAboutZThenXThenY) {
    // The order shows only when two turns act on the vector. In "z before x", (1, 0, 0) goes to
    // (0, 1, 0) and then to (0, 0, 1); with x first it would stop at (0, 1, 0). In the three-turn
    // case z leaves (0, 0, 1) alone, x takes it to (0, -1, 0) and y leaves that alone.
    const struct {
        const char* name;
        glm::vec3 vec;
        float x, y, z;
        glm::vec3 expected;
    } cases[] = {
        {"no turn", {1, 2, 3}, 0, 0, 0, {1, 2, 3}},
        {"about z", {1, 0, 0}, 0, 0, 90, {0, 1, 0}},
        {"about x", {0, 1, 0}, 90, 0, 0, {0, 0, 1}},
        {"about y", {0, 0, 1}, 0, 90, 0, {1, 0, 0}},
        {"z before x", {1, 0, 0}, 90, 0, 90, {0, 0, 1}},
        {"x before y", {0, 1, 0}, 90, 90, 0, {1, 0, 0}},
        {"z, x, then y", {0, 0, 1}, 90, 90, 90, {0, -1, 0}},
        {"negative angles", {1, 0, 0}, 0, -90, 0, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNearVec(Api::VectorRotate(c.vec, c.x, c.y, c.z), c.expected);
    }
    const glm::vec3 v(1, 2, 3);
    // A rotation must not change the length, whatever the mix of angles.
    EXPECT_NEAR(glm::length(Api::VectorRotate(v, 30, 45, 60)), glm::length(v), kPositionTolerance);
}

// ---- Others
// -------------------------------------------------------------------------------------------------

TEST(ApiOthers, BinaryTreeNodesSaturateInsteadOfOverflowing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // A full tree with step levels has 2^step - 1 nodes, so 3 gives 7. At 31 this is exactly the
    // largest int, while 2^31 itself no longer fits into one. Larger steps stay at that limit, and
    // zero or negative steps give 0.
    const struct {
        int step;
        int expected;
    } cases[] = {
        {std::numeric_limits<int>::min(), 0},
        {-1, 0},
        {0, 0},
        {1, 1},
        {3, 7},
        {10, 1023},
        {30, 1073741823},
        {31, kMax},
        {32, kMax},
        {kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        EXPECT_EQ(Api::GetBinaryTreeTotalNode(c.step), c.expected);
    }
}

TEST(ApiOthers, DeviceShapeQueriesAreAlwaysFalse) {
    // Neither query takes an input, so the answer must be the same on whatever machine runs the
    // tests.
    EXPECT_FALSE(Api::IsNotch());
    EXPECT_FALSE(Api::IsiPad());
}
