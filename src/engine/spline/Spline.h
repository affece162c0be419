// A smooth curve through control points, the track of pipes, trains and tubes.
//
// The curve is a centripetal Catmull-Rom spline (knot spacing = square root of the distance between
// points): it passes through every control point, which is what a level author placing pipe points
// expects, and unlike the uniform kind it never forms cusps or loops between unevenly spaced points.
// An open spline starts at its first point and ends at its last (the missing outer neighbours are
// the end points mirrored); a closed one also joins the last point back to the first.
//
// Control points are in the object's space. Every measure is in world units along the curve as it
// stands in the world, so a scaled or rotated pipe reports its true length. The curve is sampled into
// an arc-length table that is rebuilt when the points change or the object's world placement changes
// (checked on each query), or on demand.
//
// A relative position ("percent") is a fraction of the length: 0 is the start, 1 the end, 0.5 the
// point halfway along the curve. Percent and distance inputs are clamped to the spline.
//
// Up: the frame is carried along the curve by parallel transport (it turns only as much as the
// direction does, never twisting about it), starting from the object's up direction made
// perpendicular to the start direction (the object's forward when the curve starts straight up). On a closed
// spline the twist that transport gathers over the loop is spread evenly along it, so the frame meets itself
// at the start.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A place on a spline, in world space.
struct SplineFrame {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit tangent, towards the end
    glm::vec3 up{0.0f, 1.0f, 0.0f};         ///< unit, perpendicular to direction
    float distance = 0.0f;                  ///< world units from the start

    /// The rotation that looks along direction with up as up (local +z forward, +y up).
    glm::quat Rotation() const;
};

class Spline final : public Component {
public:
    Spline() = default;

    // --- shape -----------------------------------------------------------------------------------
    const std::vector<glm::vec3>& Points() const { return m_points; }
    int PointCount() const { return static_cast<int>(m_points.size()); }
    /// Replaces the control points (object space).
    void SetPoints(std::vector<glm::vec3> points);
    /// Moves one control point; index must be within PointCount().
    void SetPoint(int index, glm::vec3 point);
    bool Closed() const { return m_closed; }
    void SetClosed(bool closed);
    /// Grows by one whenever the points or the closed flag change (not when the object moves): path
    /// modules compare it to know when to rebuild.
    std::uint64_t Revision() const { return m_revision; }
    /// Rebuilds the arc-length table now (it is otherwise rebuilt lazily, on the next query).
    void Rebuild() const;

    // --- queries (world space) -------------------------------------------------------------------
    /// Total length in world units; 0 with fewer than two distinct points.
    float Length() const;
    /// The relative position (0..1) of the curve point nearest to a world position; points beyond
    /// the ends give 0 and 1, a position that is not a number gives 0.
    float NearestPercent(glm::vec3 world) const;
    /// The curve point nearest to a world position, with its frame.
    SplineFrame NearestFrame(glm::vec3 world) const;
    /// World units from the start at a relative position (clamped to 0..1).
    float PercentToDistance(float percent) const;
    /// The relative position at a distance from the start in world units (clamped to the length).
    float DistanceToPercent(float distance) const;

    glm::vec3 PointAt(float percent) const { return FrameAt(percent).position; }
    glm::vec3 DirectionAt(float percent) const { return FrameAt(percent).direction; }
    glm::vec3 UpAt(float percent) const { return FrameAt(percent).up; }
    /// Position, direction and up at a relative position (clamped). With no control points this is
    /// the object's own placement; with one, that point.
    SplineFrame FrameAt(float percent) const;
    /// The same at a distance from the start in world units (clamped).
    SplineFrame FrameAtDistance(float distance) const;

    void VisitFields(FieldVisitor& v) override;

private:
    // One cubic piece of the curve in world space: c(t) = ((a t + b) t + c) t + d, t in 0..1.
    struct Segment {
        glm::vec3 a, b, c, d;
        glm::vec3 Point(float t) const { return ((a * t + b) * t + c) * t + d; }
        glm::vec3 Velocity(float t) const { return (3.0f * a * t + 2.0f * b) * t + c; }
        glm::vec3 Acceleration(float t) const { return 6.0f * a * t + 2.0f * b; }
    };
    // One stretch of the table between sample i and sample i + 1, inside one segment.
    struct Interval {
        int segment;
        float t0, t1;
    };
    struct Box {
        glm::vec3 min, max;
    };
    struct Hit {
        int interval = 0;
        float t = 0.0f;
        float distanceSq = 0.0f;
    };

    std::vector<glm::vec3> m_points;
    bool m_closed = false;
    std::uint64_t m_revision = 0;

    // The table, rebuilt lazily: world samples along the curve.
    mutable bool m_dirty = true;
    mutable glm::mat4 m_builtMatrix{0.0f};
    mutable std::vector<Segment> m_segments;
    mutable std::vector<Interval> m_intervals;  // n
    mutable std::vector<glm::vec3> m_samples;   // n + 1 positions
    mutable std::vector<float> m_distances;     // n + 1 world distances from the start
    mutable std::vector<glm::vec3> m_ups;       // n + 1 transported up directions
    mutable std::vector<Box> m_boxes;           // bounds of kBoxIntervals consecutive intervals
    mutable std::vector<Box> m_groups;          // bounds of kGroupBoxes consecutive boxes
    mutable float m_slack = 0.0f;               // how far the curve strays from a sample chord
    mutable float m_length = 0.0f;
    mutable glm::vec3 m_anchor{0.0f};  // the whole spline when it has no segments

    /// Length of a world segment between two parameters.
    static float Arc(const Segment& seg, float from, float to);
    void Changed();
    void EnsureTable() const;
    void BuildSegments() const;
    void BuildSamples() const;
    void BuildUps() const;
    void BuildBoxes() const;
    Hit Nearest(glm::vec3 world) const;
    /// Calls visit(interval) for each interval whose box lies within limitSq (squared world units) of
    /// world, skipping one box; visit may lower the limit as it goes.
    template <typename Visit>
    void Walk(glm::vec3 world, const float& limitSq, int skipBox, Visit&& visit) const;
    float ChordSq(int interval, glm::vec3 world) const;
    Hit Refine(int interval, glm::vec3 world) const;
    float DistanceAt(const Hit& hit) const;
    SplineFrame FrameOf(int interval, float t, float distance) const;
};

}  // namespace engine
