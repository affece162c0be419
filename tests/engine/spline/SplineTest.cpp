/*
 * Checks a curve through control points against slower or simpler ways to get the same answer:
 * chords, summed steps and a brute-force search. Queries take a relative position (percent, 0 to
 * 1) or a distance in world units, and both measure arc length, not the curve's parameter. Answers
 * are in world space, so many cases move, turn or scale the object or its parent before they ask.
 * The rest covers the frame carried along the curve, closed loops, edits after a first query, and
 * inputs with no curve at all.
 */
#include "engine/spline/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;
using engine::Spline;
using engine::Transform;

// World units; for values that need little arithmetic. Sampled or searched results use wider
// tolerances of their own.
constexpr float kEps = 1e-4f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A curve that bends both ways and climbs: the kind of pipe a level has, with uneven point spacing.
const std::vector<glm::vec3> kCurvy = {{0, 0, 0},    {4, 1, 6},  {0, 2, 12}, {-6, 0, 15},
                                       {-7, -2, 22}, {2, 0, 30}, {3, 4, 31}, {10, 4, 40}};

class SplineTest : public test::RuntimeTest {
protected:
    // Each call makes a new object, so a test can hold several splines at once. Without a parent,
    // local and world space agree until the test changes the transform.
    Spline& MakeSpline(std::vector<glm::vec3> points, GameObject* parent = nullptr) {
        GameObject& o = Make("track", parent);
        Spline& s = o.AddComponent<Spline>();
        s.SetPoints(std::move(points));
        return s;
    }

    // Many evenly spread points along the spline; the nearest of them is what the fast search must
    // match.
    static std::vector<glm::vec3> Dense(const Spline& s) {
        // The chords between the points of kCurvy add up to about 56 units, so neighbouring
        // samples are roughly 0.0015 apart. That is close to the 1e-3 tolerances used with them,
        // so fewer steps would call for looser checks.
        constexpr int kSteps = 40000;
        std::vector<glm::vec3> points;
        for (int i = 0; i <= kSteps; ++i)
            points.push_back(s.PointAt(static_cast<float>(i) / kSteps));
        return points;
    }
    struct Brute {
        float percent;
        float distance;
    };
    // Looks at every sample, and the strict comparison keeps the first of equally near ones. The
    // percent is the index over size - 1, so index 40000 of 40001 samples is 1; the list therefore
    // needs at least two entries.
    static Brute BruteNearest(const std::vector<glm::vec3>& dense, glm::vec3 q) {
        Brute best{0.0f, std::numeric_limits<float>::infinity()};
        for (std::size_t i = 0; i < dense.size(); ++i) {
            float d = glm::distance(dense[i], q);
            if (d < best.distance) best = {static_cast<float>(i) / static_cast<float>(dense.size() - 1), d};
        }
        return best;
    }
};

TEST_F(SplineTest, StraightLengthIsTheChordAlsoWhenTheObjectIsScaledAndTurned) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        glm::vec3 scale;
        glm::vec3 euler;
    };
    const Case cases[] = {
        {"two points", {{0, 0, 0}, {0, 0, 10}}, glm::vec3(1), glm::vec3(0)},
        {"even points", {{1, 1, 1}, {3, 2, 1}, {5, 3, 1}, {7, 4, 1}}, glm::vec3(1), glm::vec3(0)},
        {"scaled", {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, glm::vec3(2, 3, 0.5f), glm::vec3(0)},
        {"scaled and turned", {{0, 0, 0}, {2, 2, 2}, {4, 4, 4}}, glm::vec3(3, 1, 2), glm::vec3(30, 45, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline& s = MakeSpline(c.points);
        Transform& t = s.GetTransform();
        t.SetLocalScale(c.scale);
        t.SetLocalEulerAngles(c.euler);
        t.SetLocalPosition({5, -2, 7});
        // The ends are transformed before measuring, because an uneven scale changes length by
        // direction. In the "scaled" case 10 units along z become 5.
        float chord = glm::distance(t.TransformPoint(c.points.front()), t.TransformPoint(c.points.back()));
        // The tolerance grows with the chord, since float error does too.
        EXPECT_NEAR(s.Length(), chord, chord * 1e-5f);
    }
}

TEST_F(SplineTest, LengthFollowsTheObjectsScaleAfterTheFirstQuery) {
    Spline& s = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    // This query comes first on purpose: whatever is worked out for scale 1 must not survive the
    // change below.
    EXPECT_NEAR(s.Length(), 10.0f, kEps);
    GameObject& parent = Make("parent");
    s.Owner().SetParent(&parent, false);
    // The scale comes in through the parent, so no call on the spline or its own transform
    // announces it. The length must still go from 10 to 30.
    parent.GetTransform().SetLocalScale(glm::vec3(3.0f));
    EXPECT_NEAR(s.Length(), 30.0f, kEps);
}

TEST_F(SplineTest, CurvedLengthIsTheSumOfFineSteps) {
    Spline& s = MakeSpline(kCurvy);
    // Walking in small steps of relative position must cover equal world distances: the relative
    // position is a share of the length, not of the curve's parameter.
    constexpr int kSteps = 4000;
    // Summed in double, because thousands of small float additions would build up an error of
    // their own.
    double walked = 0.0;
    float longest = 0.0f;
    for (int i = 0; i < kSteps; ++i) {
        float d = glm::distance(s.PointAt(static_cast<float>(i) / kSteps),
                                s.PointAt(static_cast<float>(i + 1) / kSteps));
        walked += static_cast<double>(d);
        longest = std::max(longest, d);
    }
    EXPECT_NEAR(walked, static_cast<double>(s.Length()), static_cast<double>(s.Length()) * 1e-4);
    // The steps sum to the length, so if even the longest is within 0.2 percent of the average,
    // none can stand out. Steps by curve parameter would be longer on the wide gaps between points
    // and fail here.
    EXPECT_NEAR(longest, s.Length() / kSteps, s.Length() / kSteps * 0.002f);
}

TEST_F(SplineTest, NearestPointAgreesWithBruteForce) {
    GameObject& parent = Make("pipes");
    parent.GetTransform().SetLocalPosition({3, 1, -4});
    parent.GetTransform().SetLocalEulerAngles({0, 35, 0});
    Spline& s = MakeSpline(kCurvy, &parent);
    // With uneven scale the nearest point in local space may not be the nearest in the world, so a
    // search that skipped the transform would be caught.
    s.GetTransform().SetLocalScale({1.5f, 1.0f, 0.8f});
    const Transform& t = s.GetTransform();

    struct Case {
        const char* name;
        glm::vec3 local;  // in the spline's own space, so the table reads like the points above
        float expected;   // < 0: whatever brute force says
    };
    const Case cases[] = {
        {"before the start", {0, 0, -8}, 0.0f},     {"far before the start", {-3, -50, -200}, 0.0f},
        {"past the end", {18, 4, 48}, 1.0f},        {"far past the end", {60, 30, 90}, 1.0f},
        {"on a control point", {-6, 0, 15}, -1.0f}, {"inside a bend", {1, 1, 7}, -1.0f},
        {"outside a bend", {7, 1, 6}, -1.0f},       {"above the middle", {-5, 6, 18}, -1.0f},
        {"below the climb", {4, -3, 34}, -1.0f},    {"beside the second half", {-12, 0, 27}, -1.0f},
    };
    // The samples are world points, so they are taken after all transforms are set and would be
    // stale after any later move.
    const std::vector<glm::vec3> dense = Dense(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 q = t.TransformPoint(c.local);
        float fast = s.NearestPercent(q);
        Brute brute = BruteNearest(dense, q);
        if (c.expected >= 0.0f) {
            // Past an end the search must give exactly 0 or 1, not a value just inside.
            EXPECT_FLOAT_EQ(fast, c.expected);
        } else {
            EXPECT_NEAR(fast, brute.percent, 1e-3f);
        }
        // Checked for every case, since a right percent is of no use if PointAt leads elsewhere.
        EXPECT_NEAR(glm::distance(s.PointAt(fast), q), brute.distance, 1e-3f);
    }
}

TEST_F(SplineTest, NearestPointIsNeverFartherThanBruteForceAnywhereAround) {
    Spline& s = MakeSpline(kCurvy);
    const std::vector<glm::vec3> dense = Dense(s);
    // A fixed seed makes a build ask the same 300 queries on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    // The box reaches 6 to 8 units beyond the control points on each side, so queries fall inside
    // bends, beside the curve and past both ends.
    std::uniform_real_distribution<float> x(-15, 18), y(-8, 10), z(-8, 48);
    for (int i = 0; i < 300; ++i) {
        glm::vec3 q(x(random), y(random), z(random));
        float fast = glm::distance(s.PointAt(s.NearestPercent(q)), q);
        // Points almost equally near two parts of the curve may pick either; the distance decides.
        ASSERT_LE(fast, BruteNearest(dense, q).distance + 1e-3f)
            << "query " << q.x << ", " << q.y << ", " << q.z;
    }
}

TEST_F(SplineTest, NearestFrameIsTheFrameAtTheNearestPercent) {
    Spline& s = MakeSpline(kCurvy);
    glm::vec3 q(-5, 6, 18);
    // The frame from the single call must match the two-step route by way of the percent,
    // whichever of them a caller uses.
    engine::SplineFrame near = s.NearestFrame(q);
    engine::SplineFrame at = s.FrameAt(s.NearestPercent(q));
    ExpectNear(near.position, at.position, 1e-3f);
    ExpectNear(near.direction, at.direction, 1e-3f);
    // The frame's distance is in world units, so the percent is converted before the two are
    // compared.
    EXPECT_NEAR(near.distance, s.PercentToDistance(s.NearestPercent(q)), 1e-3f);
}

TEST_F(SplineTest, PercentAndDistanceRoundTripAndClamp) {
    Spline& s = MakeSpline(kCurvy);
    const float length = s.Length();
    for (float p : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
        EXPECT_NEAR(s.DistanceToPercent(s.PercentToDistance(p)), p, 1e-6f) << p;
        // The relation is plainly linear: half the percent is half the length, however uneven the
        // points are.
        EXPECT_NEAR(s.PercentToDistance(p), p * length, 1e-4f) << p;
    }
    struct Clamp {
        float in;
        float percentToDistance;
        float distanceToPercent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each input goes to both functions and means something different in each. As a percent 1.5 is
    // past the end and gives the full length; as a distance it is 1.5 units in and gives 1.5 /
    // length. Values below zero give 0 in both.
    for (Clamp c : std::initializer_list<Clamp>{{-0.5f, 0.0f, 0.0f},
                                                {1.5f, length, 1.5f / length},
                                                {length + 10.0f, length, 1.0f},
                                                {-3.0f, 0.0f, 0.0f},
                                                {nan, 0.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(s.PercentToDistance(c.in), c.percentToDistance) << c.in;
        EXPECT_FLOAT_EQ(s.DistanceToPercent(c.in), c.distanceToPercent) << c.in;
    }
    // NaN fails every ordered comparison, so an ordinary clamp would let it through. The start is
    // the answer wanted here, and a NaN result would fail this equality as well.
    EXPECT_EQ(s.NearestPercent(glm::vec3(nan)), 0.0f);
    ExpectNear(s.FrameAtDistance(length + 5.0f).position, s.PointAt(1.0f), kEps);
    ExpectNear(s.FrameAtDistance(-5.0f).position, s.PointAt(0.0f), kEps);
}

TEST_F(SplineTest, EndsAreTheFirstAndLastControlPointsInTheWorld) {
    GameObject& parent = Make("map");
    parent.GetTransform().SetLocalPosition({10, 0, -3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    Spline& s = MakeSpline(kCurvy, &parent);
    s.GetTransform().SetLocalEulerAngles({10, 0, 20});
    const Transform& t = s.GetTransform();
    ExpectNear(s.PointAt(0.0f), t.TransformPoint(kCurvy.front()), 1e-4f);
    ExpectNear(s.PointAt(1.0f), t.TransformPoint(kCurvy.back()), 1e-3f);
    // Every control point lies on the curve.
    for (glm::vec3 p : kCurvy) {
        // The curve passes through its control points and is not merely drawn towards them, so the
        // nearest point to each must be the point itself.
        glm::vec3 w = t.TransformPoint(p);
        EXPECT_LT(glm::distance(s.PointAt(s.NearestPercent(w)), w), 1e-3f);
    }
}

TEST_F(SplineTest, DirectionAndUpMakeAFrameThatFollowsTheCurve) {
    Spline& s = MakeSpline(kCurvy);
    const float length = s.Length();
    // The 51 samples include both ends, where there is curve on one side only.
    for (int i = 0; i <= 50; ++i) {
        float p = static_cast<float>(i) / 50.0f;
        engine::SplineFrame f = s.FrameAt(p);
        SCOPED_TRACE(p);
        EXPECT_NEAR(glm::length(f.direction), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(f.up), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(f.direction, f.up), 0.0f, 1e-4f);
        // The direction points to where the curve goes next.
        float step = 0.01f;
        // Clamped to the curve, so at the start and the end the chord covers one step and not two.
        // It never shrinks to nothing, which normalize could not handle.
        float a = std::max(f.distance - step, 0.0f), b = std::min(f.distance + step, length);
        glm::vec3 chord = glm::normalize(s.FrameAtDistance(b).position - s.FrameAtDistance(a).position);
        // A dot product of 0.999 allows about 2.6 degrees between the short chord and the reported
        // direction.
        EXPECT_GT(glm::dot(chord, f.direction), 0.999f);
        // The frame's rotation turns the object's axes onto it.
        glm::quat r = f.Rotation();
        // Local z is forward and local y is up, the convention an object placed by this rotation
        // relies on.
        ExpectNear(r * glm::vec3(0, 0, 1), f.direction, 1e-4f);
        ExpectNear(r * glm::vec3(0, 1, 0), f.up, 1e-4f);
    }
}

TEST_F(SplineTest, UpStartsFromTheObjectsUpAndStaysThereOnAFlatCurve) {
    // A flat S in the ground plane: the direction only turns about the vertical, so up stays up.
    Spline& flat = MakeSpline({{0, 0, 0}, {5, 0, 5}, {0, 0, 10}, {-5, 0, 15}, {0, 0, 20}});
    for (float p : {0.0f, 0.3f, 0.6f, 1.0f})
        ExpectNear(flat.UpAt(p), {0, 1, 0}, 1e-3f);
    // Rolled on its side, the object's up (world x) is where the frame starts.
    Spline& rolled = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    rolled.GetTransform().SetLocalEulerAngles({0, 0, -90});
    ExpectNear(rolled.UpAt(0.0f), rolled.GetTransform().Up(), 1e-4f);
    // A straight line never turns the frame, so the roll at the start must arrive unchanged at the
    // end.
    ExpectNear(rolled.UpAt(1.0f), rolled.GetTransform().Up(), 1e-4f);
}

TEST_F(SplineTest, ClosedLoopReturnsToItsStartWithTheSameFrame) {
    // A loop that climbs and dips, so transport alone would come back twisted.
    Spline& s = MakeSpline({{10, 0, 0}, {0, 4, 10}, {-10, 0, 0}, {0, -4, -10}});
    s.SetClosed(true);
    ExpectNear(s.PointAt(0.0f), {10, 0, 0}, 1e-4f);
    // Percent 1 on a closed spline is the first point again, not the last control point (0, -4,
    // -10).
    ExpectNear(s.PointAt(1.0f), {10, 0, 0}, 1e-3f);
    ExpectNear(s.DirectionAt(1.0f), s.DirectionAt(0.0f), 1e-3f);
    ExpectNear(s.UpAt(1.0f), s.UpAt(0.0f), 1e-3f);
    // The loop passes the last point and comes back: longer than the open line through the same points.
    Spline& open = MakeSpline(s.Points());
    // The closing stretch spans a chord of about 14.7 units, from (0, -4, -10) to (10, 0, 0). The
    // margin of 10 leaves room for the ends of the open curve to bend differently.
    EXPECT_GT(s.Length(), open.Length() + 10.0f);
}

TEST_F(SplineTest, EditsRebuildTheTableAndCountAsRevisions) {
    Spline& s = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(s.Length(), 10.0f, kEps);
    auto revision = s.Revision();
    s.SetPoint(1, {0, 0, 20});
    // Only growth is checked, not by how much, so users should compare revisions and not count
    // edits by them.
    EXPECT_GT(s.Revision(), revision);
    EXPECT_NEAR(s.Length(), 20.0f, kEps);
    revision = s.Revision();
    // Moving the object is no edit of the shape, but queries see the new placement.
    s.GetTransform().SetLocalPosition({0, 5, 0});
    // Whoever watches the revision alone will not notice a moved object.
    EXPECT_EQ(s.Revision(), revision);
    ExpectNear(s.PointAt(0.0f), {0, 5, 0}, kEps);
}

TEST_F(SplineTest, TooFewDistinctPointsGiveSafeAnswers) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        glm::vec3 at;  // where every query lands (object at the origin)
    };
    const Case cases[] = {
        {"no points", {}, {0, 0, 0}},
        {"one point", {{1, 2, 3}}, {1, 2, 3}},
        {"one point repeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline& s = MakeSpline(c.points);
        // Exactly 0, which makes length a divisor to beware of: the percent of a distance must
        // come out as 0 here, not as NaN.
        EXPECT_EQ(s.Length(), 0.0f);
        EXPECT_EQ(s.NearestPercent({5, 5, 5}), 0.0f);
        EXPECT_EQ(s.DistanceToPercent(3.0f), 0.0f);
        // No arithmetic should touch the one known position, so no tolerance is given. With no
        // points the object's origin stands in.
        ExpectNear(s.PointAt(0.5f), c.at, 0.0f);
        ExpectNear(s.NearestFrame({5, 5, 5}).position, c.at, 0.0f);
    }
    // Repeated points inside a longer list are passed over, not turned into a broken curve.
    Spline& s = MakeSpline({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}});
    EXPECT_NEAR(s.Length(), 10.0f, kEps);
    // Half of 10 is the repeated point itself, where a stretch of zero length could bring a
    // division by zero into the result.
    EXPECT_FALSE(std::isnan(s.PointAt(0.5f).z));
}

}  // namespace
