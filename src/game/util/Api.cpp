/*
 * Gathers stateless helpers for curves, distances, angles, line crossings and tweens, and for
 * converting between world and interface positions. The geometry works on plain vectors and builds
 * on a few private functions: UnitDirection, DirectedStep, VectorAngle and CrossSegments. The
 * overloads that take a Transform just read its position and axes and pass them to the vector
 * forms. The conversions, the pointer lookup and the tween starters reach the engine through its
 * current main camera, physics world, runtime and tween manager, so those must be up before they
 * are called.
 */
#include "game/util/Api.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"

namespace {

// Below this length a vector has no usable direction.
constexpr float kMinDirectionLength = 0.00001f;
constexpr float kDegreesPerRadian = 57.2957795f;
constexpr float kRadiansPerDegree = 0.017453292f;
// The smallest angular step of an arc, in radians: a zero step would never reach the end angle.
constexpr float kMinArcStep = 0.001f;

// Vectors no longer than kMinDirectionLength give zero instead of a division by almost nothing, so
// callers get either a unit vector or exactly zero.
glm::vec3 UnitDirection(glm::vec3 v) {
    const float length = glm::length(v);
    return length > kMinDirectionLength ? v / length : glm::vec3(0.0f);
}

// Moves from a towards b by the fraction t of their distance. Unlike a plain interpolation it goes
// through the unit direction, so a b that nearly coincides with a leaves the step at a.
glm::vec3 DirectedStep(glm::vec3 a, glm::vec3 b, float t) {
    return a + t * (glm::distance(a, b) * UnitDirection(b - a));
}

// Angle between two vectors in degrees, 0..180; the clamp keeps rounding from pushing the cosine out
// of acos's domain, and a zero vector makes no angle.
float VectorAngle(glm::vec3 a, glm::vec3 b) {
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0.0f;
    const float cosine = std::clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kDegreesPerRadian;
}

// Samples a curve at t = i / nultiple for i below nultiple and closes it with endPoint itself, so
// the last point is exact however the sampling rounds.
template <typename PointAt>
void SampleCurve(int nultiple, glm::vec3 endPoint, PointAt pointAt, std::vector<glm::vec3>& points) {
    // The caller's old points are dropped but the vector's storage is kept for reuse. With
    // nultiple 4 the samples are at t = 0, 0.25, 0.5 and 0.75, and endPoint makes five; with
    // nultiple 0 or less endPoint is the sole point.
    points.clear();
    if (nultiple > 0) points.reserve(static_cast<std::size_t>(nultiple) + 1);
    for (int i = 0; i < nultiple; ++i) {
        points.push_back(pointAt(static_cast<float>(i) / static_cast<float>(nultiple)));
    }
    points.push_back(endPoint);
}

// Result of a crossing test: 1 when the segments meet, -1 when just their endless lines do, -2
// when they are parallel, and 0 when either segment has no length. The point is meaningful for 1
// and -1 and stays zero otherwise.
struct Crossing {
    int code = 0;
    glm::vec2 point{0.0f, 0.0f};
};

// Crossing of segments ab and cd in a plane whose two axes are the vectors' x and y; the 3D form
// passes its x and z in them.
Crossing CrossSegments(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    if (std::abs(d.y - c.y) + std::abs(d.x - c.x) == 0.0f) return {};
    if (std::abs(b.y - a.y) + std::abs(b.x - a.x) == 0.0f) return {};
    const float du = b.x - a.x;
    const float dv = b.y - a.y;
    // The denominator is zero exactly when the two directions are parallel, which also covers
    // segments on the same line. For (0,0)-(2,2) and (0,2)-(2,0) it is -8, and both u and v come
    // out as 1.
    const float den = dv * (c.x - d.x) - du * (c.y - d.y);
    if (den == 0.0f) return {-2, {0.0f, 0.0f}};
    const float u = (a.x * dv * (c.x - d.x) + (c.y - a.y) * du * (c.x - d.x) - c.x * du * (c.y - d.y)) / den;
    const float v = (a.y * du * (c.y - d.y) + (c.x - a.x) * dv * (c.y - d.y) - c.y * dv * (c.x - d.x)) / -den;
    // Each product is zero or negative when the coordinate lies between the two ends, whichever
    // end is larger, so touching at an end point counts as meeting.
    const bool onBoth = (u - a.x) * (u - b.x) <= 0.0f && (u - c.x) * (u - d.x) <= 0.0f &&
                        (v - a.y) * (v - b.y) <= 0.0f && (v - c.y) * (v - d.y) <= 0.0f;
    return {onBoth ? 1 : -1, {u, v}};
}

}  // namespace

// ---- Plane ----------------------------------------------------------------------------------------

Api::Plane::Plane(glm::vec3 normalDirection, float planeDistance)
    : normal(UnitDirection(normalDirection)), distance(planeDistance) {}

// The distance is worked out from the normal, so the normal has to be initialised first. The order
// of the points decides which way the normal faces: swapping p2 and p3 flips it. Points on one
// line give a zero normal and a zero distance.
Api::Plane::Plane(glm::vec3 p1, glm::vec3 p2, glm::vec3 p3)
    : normal(UnitDirection(glm::cross(p2 - p1, p3 - p1))), distance(-glm::dot(normal, p1)) {}

// ---- Curves and arcs ------------------------------------------------------------------------------

std::vector<glm::vec3> Api::CreatTwoBezierCurve(glm::vec3 startPoint, glm::vec3 endPoint,
                                                glm::vec3 middlePoint, int nultiple) {
    std::vector<glm::vec3> points;
    CreatTwoBezierCurve(startPoint, endPoint, middlePoint, nultiple, points);
    return points;
}

// Steps along both control legs by t and then between the two results. From (0,0) to (4,0) with
// the middle at (2,4), t = 0.5 gives (1,2) and (3,2), and so the curve point (2,2). The curve is
// pulled towards middlePoint but does not generally pass through it.
void Api::CreatTwoBezierCurve(glm::vec3 startPoint, glm::vec3 endPoint, glm::vec3 middlePoint, int nultiple,
                              std::vector<glm::vec3>& into) {
    SampleCurve(
        nultiple, endPoint,
        [&](float t) {
            const glm::vec3 p1 = DirectedStep(startPoint, middlePoint, t);
            const glm::vec3 p2 = DirectedStep(middlePoint, endPoint, t);
            return DirectedStep(p1, p2, t);
        },
        into);
}

std::vector<glm::vec3> Api::CreatThreeBezierCurve(glm::vec3 startPoint, glm::vec3 endPoint,
                                                  glm::vec3 middlePoint1, glm::vec3 middlePoint2,
                                                  int nultiple) {
    std::vector<glm::vec3> points;
    SampleCurve(
        nultiple, endPoint,
        [&](float t) {
            // Three rounds of steps narrow four control points to three, then two, then the one
            // point on the curve.
            const glm::vec3 q1 = DirectedStep(startPoint, middlePoint1, t);
            const glm::vec3 q2 = DirectedStep(middlePoint1, middlePoint2, t);
            const glm::vec3 q3 = DirectedStep(middlePoint2, endPoint, t);
            const glm::vec3 r1 = DirectedStep(q1, q2, t);
            const glm::vec3 r2 = DirectedStep(q2, q3, t);
            return DirectedStep(r1, r2, t);
        },
        points);
    return points;
}

std::vector<glm::vec3> Api::CreatBezierCurveFromTwoPoint(glm::vec3 startPoint, glm::vec3 endPoint, float offY,
                                                         int nultiple) {
    const glm::vec3 d = UnitDirection(endPoint - startPoint);
    const float length = glm::distance(startPoint, endPoint);
    // The control point is halfway along in x and z, but its height is measured from startPoint,
    // not from the middle of the line. Between ends of equal height the curve rises by half of
    // offY: 4 gives a top 2 above them.
    const glm::vec3 control(startPoint.x + d.x * length * 0.5f, startPoint.y + offY,
                            startPoint.z + d.z * length * 0.5f);
    return CreatTwoBezierCurve(startPoint, endPoint, control, nultiple);
}

std::vector<glm::vec3> Api::CreatBezierCurveFromTwoPointBySelfUp(glm::vec3 startPoint, glm::vec3 endPoint,
                                                                 glm::vec3 Up, int nultiple) {
    std::vector<glm::vec3> points;
    CreatBezierCurveFromTwoPointBySelfUp(startPoint, endPoint, Up, nultiple, points);
    return points;
}

void Api::CreatBezierCurveFromTwoPointBySelfUp(glm::vec3 startPoint, glm::vec3 endPoint, glm::vec3 Up,
                                               int nultiple, std::vector<glm::vec3>& into) {
    const glm::vec3 d = UnitDirection(endPoint - startPoint);
    const float length = glm::distance(startPoint, endPoint);
    // Up is added in full, length included, to the middle of the line. At t = 0.5 the curve is
    // therefore half of Up away from that middle.
    const glm::vec3 control = Up + (startPoint + d * length * 0.5f);
    CreatTwoBezierCurve(startPoint, endPoint, control, nultiple, into);
}

std::vector<glm::vec3> Api::GetArc(float startRadian, float endRadian, glm::vec3 center, float radius,
                                   float Theta, float offRadian) {
    // The angles are walked upwards in either case and the list is turned round at the end. From 0
    // to 1 with Theta 0.4 the points are at 0, 0.4, 0.8 and 1; from 1 to 0 they are the same
    // points backwards, so the short step comes first. Equal angles give one point.
    const bool reversed = startRadian > endRadian;
    const float hi = reversed ? startRadian : endRadian;
    const float lo = reversed ? endRadian : startRadian;
    const float step = std::max(std::abs(Theta), kMinArcStep);
    const auto pointAt = [&](float a) {
        // The arc lies in the xz plane at height 0; the height of center is not used.
        return glm::vec3(center.x + std::cos(a - offRadian) * radius, 0.0f,
                         center.z + std::sin(a - offRadian) * radius);
    };

    std::vector<glm::vec3> points;
    for (float a = lo; a < hi;) {
        points.push_back(pointAt(a));
        const float next = a + step;
        if (next == a) break;  // the step is below the angle's precision: it would never reach hi
        a = next;
    }
    points.push_back(pointAt(hi));
    if (reversed) std::reverse(points.begin(), points.end());
    return points;
}

std::vector<glm::vec3> Api::GetArcAngle(float startAngle, float endAngle, glm::vec3 center, float radius,
                                        float Theta, float offAngle) {
    // The start, end and offset angles are converted from degrees, while Theta is passed on
    // unchanged as a step in radians.
    return GetArc(startAngle * kRadiansPerDegree, endAngle * kRadiansPerDegree, center, radius, Theta,
                  offAngle * kRadiansPerDegree);
}

// ---- Placement, camera and tween members ----------------------------------------------------------

namespace {

// The point under the pointer is pulled this far along -z, towards a camera that looks along +z, so
// that what is put there is drawn in front of the surface it lies on.
constexpr float kMouseDepthOffset = 0.01f;

// Shared tween settings of both ValueToValue forms. A negative delay becomes 0, and an empty id
// leaves the tween without one. With isIndependentUpdate the tween runs on unscaled time.
engine::TweenDef ValueTweenDef(float delayTime, std::function<void()> onComplete, engine::Ease ease,
                               bool isIndependentUpdate, const std::string& id) {
    engine::TweenDef def;
    def.delay = delayTime > 0.0f ? delayTime : 0.0f;
    def.ease = ease;
    def.timeBase = isIndependentUpdate ? engine::TimeBase::Unscaled : engine::TimeBase::Scaled;
    if (!id.empty()) def.id = engine::TweenId(id);
    def.onComplete = std::move(onComplete);
    return def;
}

// The text form of a vector shows two decimals.
float RoundAsShown(float degrees) {
    // Rounding can reach a full turn, which is then shown as 0: 359.997 becomes 360 and then 0. An
    // angle of -0.001 rounds to negative zero, which the last line turns into plain 0.
    float shown = std::round(degrees * 100.0f) / 100.0f;
    if (shown >= 360.0f) shown -= 360.0f;
    return shown == 0.0f ? 0.0f : shown;  // no "-0"
}

}  // namespace

engine::TweenHandle Api::ValueToValue(float from, float to, float time, float delayTime,
                                      std::function<void(float)> onUpdate, std::function<void()> onComplete,
                                      engine::Ease ease, bool isIndependentUpdate, const std::string& id,
                                      bool Isloop) {
    engine::TweenDef def = ValueTweenDef(delayTime, std::move(onComplete), ease, isIndependentUpdate, id);
    if (Isloop) def.loops = -1;
    return engine::TweenManager::Current().Value(from, to, std::move(onUpdate), time, std::move(def));
}

engine::TweenHandle Api::ValueToValue(int from, int to, float time, float delayTime,
                                      std::function<void(int)> onUpdate, std::function<void()> onComplete,
                                      engine::Ease ease, bool isIndependentUpdate, const std::string& id) {
    return engine::TweenManager::Current().IntValue(
        from, to, std::move(onUpdate), time,
        ValueTweenDef(delayTime, std::move(onComplete), ease, isIndependentUpdate, id));
}

// Casts a ray from the main camera through the pointer and returns the point hit, moved slightly
// along -z. Without a main camera or a hit the result is the zero vector, so callers get no
// separate sign of a miss.
glm::vec3 Api::GetMousePosition() {
    const engine::Camera* main = engine::Camera::Main();
    if (!main) return glm::vec3(0.0f);
    const glm::vec2 pointer = engine::Runtime::Current().GetInput().PointerPosition();
    const engine::Ray ray = main->RayThroughScreen(pointer);
    const std::optional<engine::RayHit> hit =
        engine::PhysicsWorld::Current().RayCast(ray.origin, ray.direction);
    if (!hit) return glm::vec3(0.0f);
    return hit->point - glm::vec3(0.0f, 0.0f, kMouseDepthOffset);
}

// Goes from the world to the screen through the main camera, then from the screen into parent's
// local plane through ui. The result is relative to parent and fits a direct child's local
// position. If there is no main camera or no point on the plane, it is parent's local origin.
glm::vec2 Api::GetUGUIPosByWorldPos(const engine::Camera* ui, const engine::Transform& parent,
                                    glm::vec3 pos) {
    const engine::Camera* main = engine::Camera::Main();
    if (!main) return glm::vec2(0.0f);
    const glm::vec3 screen = main->WorldToScreen(pos);
    const std::optional<glm::vec2> local = engine::ScreenToRectLocal(parent, glm::vec2(screen), ui);
    return local.value_or(glm::vec2(0.0f));
}

glm::vec3 Api::GetWorldPosByUGUI(const engine::Camera* ui, glm::vec3 uiPos,
                                 const engine::Transform* /*Canvas*/) {
    const engine::Camera* main = engine::Camera::Main();
    if (!main) return glm::vec3(0.0f);
    // Without an interface camera uiPos is already in screen pixels and is used as it stands. Its
    // screen depth is dropped in both cases, and the main camera is given a depth of 1 instead.
    const glm::vec3 screen = ui ? ui->WorldToScreen(uiPos) : uiPos;
    return main->ScreenToWorld(glm::vec3(screen.x, screen.y, 1.0f));
}

void Api::UIRefresh(engine::Transform& element) {
    if (engine::UiRect* rect = element.Owner().GetComponent<engine::UiRect>()) engine::RebuildLayout(*rect);
}

Api::Direction Api::GetHorizontalDirection(const engine::Transform& original, glm::vec3 target) {
    return GetHorizontalDirection(original.Position(), original.Forward(), target);
}

Api::Direction Api::GetVerticalDirection(const engine::Transform& original, glm::vec3 target) {
    return GetVerticalDirection(original.Position(), original.Forward(), target);
}

float Api::GetHorizontalDis(const engine::Transform& original, glm::vec3 target) {
    return GetHorizontalDis(original.Position(), original.Right(), target);
}

glm::vec3 Api::GetInspectorRotationValueMethod(const engine::Transform& transform) {
    const glm::vec3 angles = transform.LocalEulerAngles();
    return glm::vec3(RoundAsShown(angles.x), RoundAsShown(angles.y), RoundAsShown(angles.z));
}

// ---- Directions -----------------------------------------------------------------------------------

Api::Direction Api::GetHorizontalDirection(glm::vec3 position, glm::vec3 forward, glm::vec3 target) {
    // The y part of the cross product uses just x and z, so height differences play no role. With
    // forward (0,0,1) and a target offset of (1,0,0) it is 1, which gives Left. A target straight
    // ahead or straight behind gives Center.
    const float side = glm::cross(forward, target - position).y;
    if (side > 0.0f) return Direction::Left;
    if (side < 0.0f) return Direction::Right;
    return Direction::Center;
}

Api::Direction Api::GetVerticalDirection(glm::vec3 position, glm::vec3 forward, glm::vec3 target) {
    // Up means ahead along forward and Down means behind; neither refers to height unless forward
    // itself is tilted.
    const float ahead = glm::dot(forward, target - position);
    if (ahead > 0.0f) return Direction::Up;
    if (ahead < 0.0f) return Direction::Down;
    return Direction::Center;
}

// Signed sideways distance along right, with the height difference left out. For an offset of
// (3,5,4) and right (1,0,0), the level distance is 5 and the cosine 0.6, giving 3. Angle_360 may
// return either the angle or 360 minus it, which does not matter because both have the same
// cosine.
float Api::GetHorizontalDis(glm::vec3 position, glm::vec3 right, glm::vec3 target) {
    const glm::vec3 level(target.x - position.x, 0.0f, target.z - position.z);
    const float alpha = Angle_360(level, right);
    return glm::distance(position, glm::vec3(target.x, position.y, target.z)) *
           std::cos(alpha * kRadiansPerDegree);
}

// ---- Points, circles and lines --------------------------------------------------------------------

bool Api::PointIsInCircle(glm::vec3 point, glm::vec3 center, float radius) {
    return glm::distance(point, center) <= radius;
}

bool Api::PointIsInLine(glm::vec3 point, glm::vec3 linePoint1, glm::vec3 linePoint2) {
    return glm::distance(point, linePoint1) + glm::distance(point, linePoint2) ==
           glm::distance(linePoint1, linePoint2);
}

// The foot is on the endless line and can lie beyond either end. Because delta points from end to
// begin, k runs from 0 at begin to -1 at end: for begin (0,0,0), end (4,0,0) and point (1,3,0) it
// is -0.25, giving (1,0,0). Coinciding ends return begin, which avoids a division by zero.
glm::vec3 Api::Point2lineVerticalPoint(glm::vec3 point, glm::vec3 begin, glm::vec3 end) {
    const glm::vec3 delta = begin - end;
    if (std::abs(delta.x) < 1e-8f && std::abs(delta.y) < 1e-8f && std::abs(delta.z) < 1e-8f) return begin;
    const float k = glm::dot(point - begin, delta) / glm::dot(delta, delta);
    return begin + k * delta;
}

float Api::DisPoint2Line(glm::vec3 point, glm::vec3 linePoint1, glm::vec3 linePoint2) {
    const glm::vec3 v = point - linePoint1;
    const glm::vec3 w = linePoint2 - linePoint1;
    const float ww = glm::dot(w, w);
    // The distance follows from Pythagoras: with v (3,4,0) and w (10,0,0) the projection is 3
    // long, and the root of 25 - 9 is 4. A line without length has a zero projection, so the
    // result is the distance to linePoint1.
    const glm::vec3 projection = ww == 0.0f ? glm::vec3(0.0f) : w * (glm::dot(v, w) / ww);
    const float vLength = glm::length(v);
    const float pLength = glm::length(projection);
    // For a point on the line the two lengths are equal up to rounding, and the difference of their
    // squares can come out a hair below zero; that is a distance of 0, not a missing one.
    return std::sqrt(std::max(vLength * vLength - pLength * pLength, 0.0f));
}

bool Api::LineIsInCircle(glm::vec3 linePoint1, glm::vec3 linePoint2, glm::vec3 center, float radius) {
    if (PointIsInCircle(linePoint1, center, radius)) return true;
    if (PointIsInCircle(linePoint2, center, radius)) return true;
    const glm::vec3 foot = Point2lineVerticalPoint(center, linePoint1, linePoint2);
    if (!PointIsInLine(foot, linePoint1, linePoint2)) return false;
    // Both ends are outside, so the segment reaches in exactly when its closest point does; a foot
    // at radius (a tangent) counts, as the boundary does for the end points.
    return PointIsInCircle(foot, center, radius);
}

// ---- Line crossings -------------------------------------------------------------------------------

int Api::LineIntersection(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3& contractPoint) {
    // Works on the ground plane, with z passed as the second axis. contractPoint is overwritten on
    // each call, even when nothing meets, so check the returned code before using it.
    const Crossing crossing = CrossSegments({a.x, a.z}, {b.x, b.z}, {c.x, c.z}, {d.x, d.z});
    contractPoint = glm::vec3(crossing.point.x, 0.0f, crossing.point.y);
    return crossing.code;
}

int Api::LineIntersection(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    return CrossSegments(a, b, c, d).code;
}

// ---- Planes ---------------------------------------------------------------------------------------

float Api::DisPoint2Surface(glm::vec3 point, glm::vec3 surfacePoint1, glm::vec3 surfacePoint2,
                            glm::vec3 surfacePoint3) {
    const glm::vec3 p1 = surfacePoint1;
    const glm::vec3 p2 = surfacePoint2;
    const glm::vec3 p3 = surfacePoint3;
    // The plane is written as x + By + Cz + D = 0: two edges of the triangle give B and C, and p1
    // then gives D. For (1,0,0), (0,0,1) and (0,1,0) this yields B = 1, C = 1 and D = -1, so the
    // origin is about 0.577 away.
    const float B = ((p1.x - p2.x) * (p2.z - p3.z) - (p1.z - p2.z) * (p2.x - p3.x)) /
                    ((p1.z - p2.z) * (p2.y - p3.y) - (p1.y - p2.y) * (p2.z - p3.z));
    const float C = ((p1.x - p2.x) + (p1.y - p2.y) * B) / (p2.z - p1.z);
    const float D = -p1.x - B * p1.y - C * p1.z;
    return std::abs(point.x + B * point.y + C * point.z + D) / std::sqrt(1.0f + B * B + C * C);
}

float Api::DisPoint2Surface(glm::vec3 point, float FactorA, float FactorB, float FactorC, float FactorD) {
    // Dividing by the length of the factors means they need not be normalised: 0, 2, 0, -6 is the
    // plane y = 3, and a point at height 5 gives 4 / 2 = 2.
    return std::abs(FactorA * point.x + FactorB * point.y + FactorC * point.z + FactorD) /
           std::sqrt(FactorA * FactorA + FactorB * FactorB + FactorC * FactorC);
}

float Api::DisPoint2Surface2(glm::vec3 point, glm::vec3 surfacePoint1, glm::vec3 surfacePoint2,
                             glm::vec3 surfacePoint3) {
    return DisPoint2Surface2(point, Plane(surfacePoint1, surfacePoint2, surfacePoint3));
}

float Api::DisPoint2Surface2(glm::vec3 point, const Plane& plane) {
    // The result is signed, unlike DisPoint2Surface: positive on the side the normal points to and
    // negative on the other.
    return glm::dot(plane.normal, point) + plane.distance;
}

float Api::SurfaceAngle(glm::vec3 surface1Point1, glm::vec3 surface1Point2, glm::vec3 surface1Point3,
                        glm::vec3 surface2Point1, glm::vec3 surface2Point2, glm::vec3 surface2Point3) {
    return SurfaceAngle(Plane(surface1Point1, surface1Point2, surface1Point3),
                        Plane(surface2Point1, surface2Point2, surface2Point3));
}

float Api::SurfaceAngle(const Plane& plane1, const Plane& plane2) {
    // This is the angle between the normals, 0 to 180, so turning one plane's normal round changes
    // an angle a into 180 - a. A plane with a zero normal gives 0.
    return VectorAngle(plane1.normal, plane2.normal);
}

// ---- Angles and rotation --------------------------------------------------------------------------

float Api::Angle_360(glm::vec3 from_, glm::vec3 to_) {
    const float angle = VectorAngle(from_, to_);
    // The sign of the cross product's z part picks the half turn: from +x to +y is 90, from +y to
    // +x is 270. When that part is zero the second form is used, so equal directions give 360
    // rather than 0.
    return glm::cross(from_, to_).z > 0.0f ? angle : 360.0f - angle;
}

// Folds the full-turn angle into the 0 to 90 between two undirected lines: 120 becomes 60, 200
// becomes 20 and 300 becomes 60. 270 needs its own case because its remainder is 0, which would
// otherwise be returned in place of 90.
float Api::Angle_Min(glm::vec3 from_, glm::vec3 to_) {
    const float r = Angle_360(from_, to_);
    if (r <= 90.0f) return r;
    if (r == 270.0f) return 90.0f;
    if (r == 180.0f) return 0.0f;
    const float m = std::fmod(r, 90.0f);
    if (m <= 0.0f) return 0.0f;
    if (r > 180.0f && r < 270.0f) return m;
    return 90.0f - m;
}

float Api::DirFromX(glm::vec3 dir) {
    // Measured from +x towards +y, so +y gives 90 and -y gives 270, while +x itself gives 360.
    return Angle_360(glm::vec3(1.0f, 0.0f, 0.0f), dir);
}

glm::vec3 Api::VectorRotate(glm::vec3 vec, float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(glm::radians(x), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(glm::radians(y), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(glm::radians(z), glm::vec3(0.0f, 0.0f, 1.0f));
    // The rightmost factor acts first, so the turns are about z, then x, then y, each about a
    // fixed axis. With x and z both 90, (1,0,0) goes to (0,1,0) and then to (0,0,1); doing x first
    // would end at (0,1,0).
    return (qy * qx * qz) * vec;
}

// ---- Others ---------------------------------------------------------------------------------------

static_assert(std::numeric_limits<int>::digits == 31, "node counts are 32-bit");

int Api::GetBinaryTreeTotalNode(int step) {
    if (step <= 0) return 0;
    // 2^31 - 1 is the largest int, so 31 levels are still exact and deeper trees saturate there
    // rather than overflow.
    if (step >= 31) return std::numeric_limits<int>::max();
    // Here step is 1 to 30, so the shift stays within int. Three levels give 8 - 1 = 7 nodes.
    return (1 << step) - 1;
}

bool Api::IsNotch() {
    return false;
}

bool Api::IsiPad() {
    return false;
}
