#pragma once

// Api: the game's stateless helper class of curves, arcs and geometry. Every member is static, keeps
// nothing between calls and returns a fresh value; lists of points belong to the caller.
//
// Conventions shared by all members:
// - Vectors are 32-bit floats in the world's frame, y up. Angles are degrees unless a name says
//   radians.
// - The unit direction of a vector is the vector over its length when that length is above
//   0.00001, and the zero vector otherwise: near-coincident points never divide by a tiny length.
// - angle(a, b) is in degrees 0..180, the arc cosine of a·b / √(|a|²|b|²) clamped to [-1, 1], and 0
//   when √(|a|²|b|²) is below 1e-15 (a zero vector makes no angle).
//
// Sections:
//   Curves and arcs
//   Placement, camera and tween members
//   Directions
//   Points, circles and lines
//   Line crossings
//   Planes
//   Angles and rotation
//   Others

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class Api {
public:
    Api() = delete;

    // Where a target lies as seen from a placement: ahead/behind, or to one side.
    enum class Direction : int {
        Up = 0,
        Down = 1,
        Left = 2,
        Right = 3,
        Center = 4,
    };

    // A plane as a unit normal and a distance: a point p lies on it when normal·p + distance = 0, and
    // normal·p + distance is p's signed distance from it.
    struct Plane {
        glm::vec3 normal{0.0f, 0.0f, 0.0f};
        float distance = 0.0f;

        Plane() = default;
        // The normal is reduced to its unit direction, so a zero normal stays zero.
        Plane(glm::vec3 normalDirection, float planeDistance);
        // The plane through three points; the normal is the unit direction of (p2 - p1) × (p3 - p1),
        // so the order of the points picks its side, and collinear points give a zero normal.
        Plane(glm::vec3 p1, glm::vec3 p2, glm::vec3 p3);
    };

    // ---- Curves and arcs ------------------------------------------------------------------------
    // Bezier curves are sampled at t = i / nultiple for i = 0 .. nultiple - 1 and closed by
    // endPoint itself, so they hold nultiple + 1 points (the first is startPoint), or only endPoint
    // when nultiple <= 0. They are built from directed steps a + t·(|b - a|·unit(b - a)), which stay
    // at a when b lies within 0.00001 of it.

    // Quadratic curve from startPoint to endPoint with one control point.
    static std::vector<glm::vec3> CreatTwoBezierCurve(glm::vec3 startPoint, glm::vec3 endPoint,
                                                      glm::vec3 middlePoint, int nultiple);
    // The same points written over `into`, whose storage is reused.
    static void CreatTwoBezierCurve(glm::vec3 startPoint, glm::vec3 endPoint, glm::vec3 middlePoint,
                                    int nultiple, std::vector<glm::vec3>& into);
    // Cubic curve from startPoint to endPoint with two control points.
    static std::vector<glm::vec3> CreatThreeBezierCurve(glm::vec3 startPoint, glm::vec3 endPoint,
                                                        glm::vec3 middlePoint1, glm::vec3 middlePoint2,
                                                        int nultiple);
    // Quadratic curve whose control point is the horizontal midpoint of the two points at the start's
    // height plus offY (not the midpoint's height: the curve leans towards the start's height).
    static std::vector<glm::vec3> CreatBezierCurveFromTwoPoint(glm::vec3 startPoint, glm::vec3 endPoint,
                                                               float offY, int nultiple);
    // Quadratic curve whose control point is the midpoint of the two points moved by Up (startPoint + Up
    // when they coincide); the jump and launch paths of the runner.
    static std::vector<glm::vec3> CreatBezierCurveFromTwoPointBySelfUp(glm::vec3 startPoint,
                                                                       glm::vec3 endPoint, glm::vec3 Up,
                                                                       int nultiple);
    // The same points written over `into`, whose storage is reused (a launch in play allocates none).
    static void CreatBezierCurveFromTwoPointBySelfUp(glm::vec3 startPoint, glm::vec3 endPoint, glm::vec3 Up,
                                                     int nultiple, std::vector<glm::vec3>& into);

    // Points of a horizontal arc (height 0; center.y is not read) from startRadian to endRadian, in
    // that order: a point every max(|Theta|, 0.001) radians from the smaller angle, then one at the
    // larger angle, so the last step may be shorter. The point for angle a is center +
    // radius·(cos(a - offRadian), 0, sin(a - offRadian)). Sampling ends when a step no longer moves
    // the angle at its magnitude (huge or infinite ranges), instead of running for ever.
    static std::vector<glm::vec3> GetArc(float startRadian, float endRadian, glm::vec3 center, float radius,
                                         float Theta = 0.1f, float offRadian = 0.0f);
    // GetArc with the angles and offset in degrees; Theta stays in radians.
    static std::vector<glm::vec3> GetArcAngle(float startAngle, float endAngle, glm::vec3 center,
                                              float radius, float Theta = 0.1f, float offAngle = 0.0f);

    // ---- Placement, camera and tween members ----------------------------------------------------
    // Members that read a scene placement, the cameras, the pointer or the tween manager (world point
    // under the pointer, world <-> interface conversions, value tweens, layout refresh, the editor's
    // rotation read-out, and the placement forms of the direction queries) belong here, beside the
    // engine types they take. The placement forms forward to the value forms under Directions.
    //
    // The interface members work in an interface element's own plane (its local z = 0) through the
    // camera the interface is drawn with; a camera of nullptr stands for a canvas drawn straight onto
    // the screen, whose world units are screen pixels.

    // Runs a float from `from` to `to` over `time` seconds and returns the running tween. onUpdate
    // gets the value after every step, onComplete runs once at the end; either may be empty. A
    // delayTime of 0 or less starts at once. isIndependentUpdate runs it on real time, unaffected by
    // the time scale (a pause at scale 0 keeps it going); false runs it on game time. A non-empty id
    // lets it be found and killed by id. Isloop repeats it without end, each loop from `from`.
    static engine::TweenHandle ValueToValue(float from, float to, float time, float delayTime = 0.0f,
                                            std::function<void(float)> onUpdate = {},
                                            std::function<void()> onComplete = {},
                                            engine::Ease ease = engine::Ease::Linear,
                                            bool isIndependentUpdate = true, const std::string& id = "",
                                            bool Isloop = false);
    // The integer form: each step's value is rounded to the nearest integer; it has no loop option.
    static engine::TweenHandle ValueToValue(int from, int to, float time, float delayTime = 0.0f,
                                            std::function<void(int)> onUpdate = {},
                                            std::function<void()> onComplete = {},
                                            engine::Ease ease = engine::Ease::Linear,
                                            bool isIndependentUpdate = true, const std::string& id = "");

    // The world point under the pointer: where the ray from the main camera through the pointer's
    // screen position first meets a collider (any layer, trigger volumes included, no length limit),
    // moved 0.01 towards -z. The zero vector when the ray meets nothing or there is no main camera.
    static glm::vec3 GetMousePosition();
    // The local position in `parent` of the world point pos as the main camera shows it: pos is
    // projected to the screen, and that screen point is taken into parent's local space, on parent's
    // plane (local z = 0) as seen through the interface camera `ui`. The zero vector without a main
    // camera, or when `ui` looks along parent's plane or away from it.
    static glm::vec2 GetUGUIPosByWorldPos(const engine::Camera* ui, const engine::Transform& parent,
                                          glm::vec3 pos);
    // The world point, one unit in front of the main camera, on the screen spot where the interface
    // camera `ui` shows uiPos. Canvas is not read. The zero vector without a main camera.
    static glm::vec3 GetWorldPosByUGUI(const engine::Camera* ui, glm::vec3 uiPos,
                                       const engine::Transform* Canvas = nullptr);
    // Rebuilds the layout of rect's rect and every rect below it at once, for code that reads
    // sizes and placements right after changing them; nothing for an object without a rect.
    static void UIRefresh(engine::Transform& element);

    // GetHorizontalDirection, GetVerticalDirection and GetHorizontalDis of the placement's world
    // position and its forward or right direction.
    static Direction GetHorizontalDirection(const engine::Transform& original, glm::vec3 target);
    static Direction GetVerticalDirection(const engine::Transform& original, glm::vec3 target);
    static float GetHorizontalDis(const engine::Transform& original, glm::vec3 target);
    // The local rotation as the editor shows it: Euler angles x, y, z in degrees (composed about z,
    // then x, then y), each in [0, 360) and rounded to 2 decimals, the precision of a vector's text
    // form. Without the angles an editor keeps as typed, the [0, 360) range the engine reads out is
    // what an editor shows for a rotation it did not author; a value that rounds up to 360 reads 0.
    static glm::vec3 GetInspectorRotationValueMethod(const engine::Transform& transform);

    // ---- Directions -----------------------------------------------------------------------------
    // A placement is given by its world position and its unit forward or right direction.

    // Left when the y component of forward × (target - position) is positive, Right when negative,
    // Center when it is 0 or not a number.
    static Direction GetHorizontalDirection(glm::vec3 position, glm::vec3 forward, glm::vec3 target);
    // Up when the target is ahead (forward·(target - position) > 0), Down when behind, else Center.
    static Direction GetVerticalDirection(glm::vec3 position, glm::vec3 forward, glm::vec3 target);
    // Signed sideways distance of target along right, measured at the placement's height: positive on
    // the side right points to, negative on the other, 0 straight ahead or behind.
    static float GetHorizontalDis(glm::vec3 position, glm::vec3 right, glm::vec3 target);

    // ---- Points, circles and lines --------------------------------------------------------------

    // Whether point lies within radius of center (the boundary counts).
    static bool PointIsInCircle(glm::vec3 point, glm::vec3 center, float radius);
    // Whether the distances from point to both line points add up exactly (no tolerance) to the
    // segment's length; float rounding makes most points off the axes read as off the segment.
    static bool PointIsInLine(glm::vec3 point, glm::vec3 linePoint1, glm::vec3 linePoint2);
    // Foot of the perpendicular from point onto the infinite line through begin and end; begin when
    // the two are closer than 1e-8 on every axis.
    static glm::vec3 Point2lineVerticalPoint(glm::vec3 point, glm::vec3 begin, glm::vec3 end);
    // Distance of point from the infinite line through the two line points; the distance to
    // linePoint1 when they coincide.
    static float DisPoint2Line(glm::vec3 point, glm::vec3 linePoint1, glm::vec3 linePoint2);
    // Whether the segment reaches into the circle: an end point within radius of center, or the foot
    // of the perpendicular from center lying on the segment (as PointIsInLine judges it) within
    // radius of center.
    static bool LineIsInCircle(glm::vec3 linePoint1, glm::vec3 linePoint2, glm::vec3 center, float radius);

    // ---- Line crossings -------------------------------------------------------------------------
    // Codes: 0 a segment has no extent, -2 the lines are parallel (or the same), 1 the segments cross
    // (touching counts), -1 the lines cross outside at least one of the segments.

    // Crossing of segments ab and cd in the x-z plane (y is not read). contractPoint receives the
    // crossing of the two lines as (X, 0, Z) for codes 1 and -1, and (0, 0, 0) otherwise.
    static int LineIntersection(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3& contractPoint);
    // Crossing of segments ab and cd in the x-y plane, with the same codes and no point.
    static int LineIntersection(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);

    // ---- Planes ---------------------------------------------------------------------------------

    // Unsigned distance of point from the plane through the three points, solved as x + B·y + C·z + D
    // = 0. Only planes whose normal has an x component, with the first two points at different z,
    // give a true distance; other planes give infinity or not-a-number, passed on as they come.
    static float DisPoint2Surface(glm::vec3 point, glm::vec3 surfacePoint1, glm::vec3 surfacePoint2,
                                  glm::vec3 surfacePoint3);
    // Unsigned distance of point from the plane FactorA·x + FactorB·y + FactorC·z + FactorD = 0.
    static float DisPoint2Surface(glm::vec3 point, float FactorA, float FactorB, float FactorC,
                                  float FactorD);
    // Signed distance of point from the plane through the three points, in that order (see Plane).
    static float DisPoint2Surface2(glm::vec3 point, glm::vec3 surfacePoint1, glm::vec3 surfacePoint2,
                                   glm::vec3 surfacePoint3);
    // Signed distance of point from plane.
    static float DisPoint2Surface2(glm::vec3 point, const Plane& plane);
    // Angle in degrees (0..180) between the normals of the planes through each three points.
    static float SurfaceAngle(glm::vec3 surface1Point1, glm::vec3 surface1Point2, glm::vec3 surface1Point3,
                              glm::vec3 surface2Point1, glm::vec3 surface2Point2, glm::vec3 surface2Point3);
    // Angle in degrees (0..180) between the normals of two planes; 0 when either normal is zero.
    static float SurfaceAngle(const Plane& plane1, const Plane& plane2);

    // ---- Angles and rotation --------------------------------------------------------------------

    // Angle in degrees from from_ to to_ over (0, 360]: angle(from_, to_) when the z component of
    // from_ × to_ is positive, 360 minus it otherwise (so equal directions give 360).
    static float Angle_360(glm::vec3 from_, glm::vec3 to_);
    // Angle in degrees (0..90) between the lines along from_ and to_.
    static float Angle_Min(glm::vec3 from_, glm::vec3 to_);
    // Angle_360 from the x axis to dir: counter-clockwise in the x-y plane, over (0, 360].
    static float DirFromX(glm::vec3 dir);
    // vec rotated by Euler angles in degrees, applied about z first, then x, then y.
    static glm::vec3 VectorRotate(glm::vec3 vec, float x, float y, float z);

    // ---- Others ---------------------------------------------------------------------------------

    // Nodes of a full binary tree with step levels, 2^step - 1: 0 for step <= 0, exact up to 31
    // levels, and saturated at the largest 32-bit count above that.
    static int GetBinaryTreeTotalNode(int step);
    // Whether the screen has a notch: always false, the layout treats every screen alike.
    static bool IsNotch();
    // Whether the device is a tablet: always false, the layout treats every screen alike.
    static bool IsiPad();
};
