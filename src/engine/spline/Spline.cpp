#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Fields.h"
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Control points closer than this count as one: a repeated point would give a zero knot interval.
constexpr float kSamePoint = 1e-5f;
// The table holds a sample about every world unit, at least a few per segment so that tight bends
// are followed, and at most enough that a long straight segment does not blow the table up.
constexpr float kSampleSpacing = 1.0f;
constexpr int kMinSamplesPerSegment = 4;
constexpr int kMaxSamplesPerSegment = 64;
// Intervals per bounding box of the nearest-point search.
constexpr int kBoxIntervals = 8;
// Boxes per group: the search looks at every group, then only into the groups that may hold the answer.
constexpr int kGroupBoxes = 8;
constexpr int kNewtonSteps = 4;

// Five-point Gauss-Legendre on 0..1: exact for the speed of a straight piece, and far closer than
// summing chords for a bent one.
constexpr float kGaussNodes[5] = {0.0469100770f, 0.2307653449f, 0.5f, 0.7692346551f, 0.9530899230f};
constexpr float kGaussWeights[5] = {0.1184634425f, 0.2393143352f, 0.2844444444f, 0.2393143352f,
                                    0.1184634425f};

float Clamp(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN lands on lo
    return v > hi ? hi : v;
}

float LengthSq(glm::vec3 v) {
    return glm::dot(v, v);
}

// v made perpendicular to the unit axis and normalised; zero when v is (nearly) along the axis.
glm::vec3 Perpendicular(glm::vec3 v, glm::vec3 axis) {
    glm::vec3 p = v - axis * glm::dot(v, axis);
    float len = glm::length(p);
    return len > 1e-4f ? p / len : glm::vec3(0.0f);
}

// Some unit vector perpendicular to a unit axis, for when nothing better is known.
glm::vec3 AnyPerpendicular(glm::vec3 axis) {
    glm::vec3 p = Perpendicular(glm::vec3(0, 1, 0), axis);
    if (LengthSq(p) == 0.0f) p = Perpendicular(glm::vec3(0, 0, 1), axis);
    return p;
}

// Rotates v about a unit axis that v is perpendicular to.
glm::vec3 RotateAbout(glm::vec3 v, glm::vec3 axis, float angle) {
    return v * std::cos(angle) + glm::cross(axis, v) * std::sin(angle);
}

// Turns v by the smallest rotation that takes unit direction from to unit direction to.
glm::vec3 Transport(glm::vec3 v, glm::vec3 from, glm::vec3 to) {
    glm::vec3 axis = glm::cross(from, to);
    float s = glm::length(axis);
    if (s < 1e-7f) return v;  // same direction; a full reversal has no smallest turn, so keep v
    axis /= s;
    float angle = std::atan2(s, glm::dot(from, to));
    float c = std::cos(angle);
    return v * c + glm::cross(axis, v) * std::sin(angle) + axis * glm::dot(axis, v) * (1.0f - c);
}

// Clamping to the box rather than testing its sides keeps this free of branches: it runs for every
// box a query looks at, and which side a query lies on is anyone's guess.
template <typename B>
float BoxDistanceSq(glm::vec3 p, const B& box) {
    float dx = p.x - std::min(std::max(p.x, box.min.x), box.max.x);
    float dy = p.y - std::min(std::max(p.y, box.min.y), box.max.y);
    float dz = p.z - std::min(std::max(p.z, box.min.z), box.max.z);
    return dx * dx + dy * dy + dz * dz;
}

// Squared distance from p to the chord a..b, and where along it (0..1) the nearest point lies.
float ChordDistanceSq(glm::vec3 p, glm::vec3 a, glm::vec3 b, float* along) {
    glm::vec3 ab = b - a;
    float u = glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-30f);
    u = std::min(std::max(u, 0.0f), 1.0f);
    if (along) *along = u;
    return LengthSq(a + ab * u - p);
}

}  // namespace

float Spline::Arc(const Segment& seg, float from, float to) {
    float sum = 0.0f;
    for (int q = 0; q < 5; ++q)
        sum += kGaussWeights[q] * glm::length(seg.Velocity(from + (to - from) * kGaussNodes[q]));
    return sum * (to - from);
}

glm::quat SplineFrame::Rotation() const {
    glm::vec3 f = LengthSq(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0, 0, 1);
    glm::vec3 r = glm::cross(up, f);
    if (LengthSq(r) < 1e-10f) r = glm::cross(AnyPerpendicular(f), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// --- shape ---------------------------------------------------------------------------------------

void Spline::Changed() {
    ++m_revision;
    m_dirty = true;
}

void Spline::SetPoints(std::vector<glm::vec3> points) {
    m_points = std::move(points);
    Changed();
}

void Spline::SetPoint(int index, glm::vec3 point) {
    PS_ASSERT(index >= 0 && index < PointCount(), "control point index out of range");
    m_points[static_cast<std::size_t>(index)] = point;
    Changed();
}

void Spline::SetClosed(bool closed) {
    if (m_closed == closed) return;
    m_closed = closed;
    Changed();
}

void Spline::VisitFields(FieldVisitor& v) {
    std::vector<glm::vec3> before = m_points;
    bool closedBefore = m_closed;
    v.Field("points", m_points);
    v.Field("closed", m_closed);
    if (m_points != before || m_closed != closedBefore) Changed();
}

void Spline::Rebuild() const {
    m_dirty = true;
    EnsureTable();
}

void Spline::EnsureTable() const {
    const glm::mat4& matrix = GetTransform().LocalToWorld();
    if (!m_dirty && matrix == m_builtMatrix) return;
    m_builtMatrix = matrix;
    m_dirty = false;
    BuildSegments();
    BuildSamples();
    BuildUps();
    BuildBoxes();
}

void Spline::BuildSegments() const {
    std::vector<glm::vec3> pts;
    pts.reserve(m_points.size());
    for (glm::vec3 p : m_points) {
        if (pts.empty() || glm::distance(p, pts.back()) >= kSamePoint) pts.push_back(p);
    }
    // A loop drawn by repeating the first point at the end is the same loop.
    if (m_closed && pts.size() > 2 && glm::distance(pts.back(), pts.front()) < kSamePoint) pts.pop_back();

    m_segments.clear();
    const glm::mat4& m = m_builtMatrix;
    m_anchor = glm::vec3(m * glm::vec4(pts.empty() ? glm::vec3(0.0f) : pts.front(), 1.0f));
    const std::size_t n = pts.size();
    if (n < 2) return;

    auto point = [&](std::ptrdiff_t i) -> glm::vec3 {
        const auto count = static_cast<std::ptrdiff_t>(n);
        if (m_closed) return pts[static_cast<std::size_t>(((i % count) + count) % count)];
        if (i < 0) return 2.0f * pts[0] - pts[1];
        if (i >= count) return 2.0f * pts[n - 1] - pts[n - 2];
        return pts[static_cast<std::size_t>(i)];
    };
    const glm::mat3 linear(m);
    const std::size_t segments = m_closed ? n : n - 1;
    m_segments.reserve(segments);
    for (std::size_t s = 0; s < segments; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
        // Centripetal knot intervals; each is positive because neighbours are distinct.
        float d0 = std::max(std::sqrt(glm::distance(p0, p1)), 1e-6f);
        float d1 = std::max(std::sqrt(glm::distance(p1, p2)), 1e-6f);
        float d2 = std::max(std::sqrt(glm::distance(p2, p3)), 1e-6f);
        // The segment as a cubic Hermite piece: its end tangents, scaled to the unit parameter.
        glm::vec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
        glm::vec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
        glm::vec3 a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        glm::vec3 b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        // An affine map keeps a cubic a cubic: the world piece is the object piece's coefficients
        // mapped (the constant term as a point, the others as directions).
        m_segments.push_back({linear * a, linear * b, linear * m1, glm::vec3(m * glm::vec4(p1, 1.0f))});
    }
}

void Spline::BuildSamples() const {
    m_intervals.clear();
    m_samples.clear();
    m_distances.clear();
    m_length = 0.0f;
    m_slack = 0.0f;
    if (m_segments.empty()) return;

    double total = 0.0;
    float deviation = 0.0f;
    m_samples.push_back(m_segments.front().Point(0.0f));
    m_distances.push_back(0.0f);
    for (std::size_t s = 0; s < m_segments.size(); ++s) {
        const Segment& seg = m_segments[s];
        float rough = 0.0f;
        for (int i = 0; i < 4; ++i)
            rough += glm::distance(seg.Point(static_cast<float>(i) / 4.0f),
                                   seg.Point(static_cast<float>(i + 1) / 4.0f));
        int count = static_cast<int>(std::ceil(rough / kSampleSpacing));
        count = std::clamp(count, kMinSamplesPerSegment, kMaxSamplesPerSegment);
        for (int j = 0; j < count; ++j) {
            float t0 = static_cast<float>(j) / static_cast<float>(count);
            float t1 = j + 1 == count ? 1.0f : static_cast<float>(j + 1) / static_cast<float>(count);
            total += static_cast<double>(Arc(seg, t0, t1));
            glm::vec3 a = m_samples.back();
            glm::vec3 b = seg.Point(t1);
            for (float f : {0.25f, 0.5f, 0.75f}) {
                deviation = std::max(
                    deviation, std::sqrt(ChordDistanceSq(seg.Point(t0 + (t1 - t0) * f), a, b, nullptr)));
            }
            m_intervals.push_back({static_cast<int>(s), t0, t1});
            m_samples.push_back(b);
            m_distances.push_back(static_cast<float>(total));
        }
    }
    m_length = static_cast<float>(total);
    // The true nearest interval's chord is at most two deviations farther than the best chord; the
    // extra half covers the deviation between the probed points.
    m_slack = 2.5f * deviation + 1e-6f * (1.0f + m_length);
}

void Spline::BuildUps() const {
    const std::size_t n = m_intervals.size();
    m_ups.assign(n + 1, glm::vec3(0, 1, 0));
    if (n == 0) return;
    std::vector<glm::vec3> tangents(n + 1);
    for (std::size_t k = 0; k <= n; ++k) {
        const Interval& iv = m_intervals[k < n ? k : n - 1];
        glm::vec3 v = m_segments[static_cast<std::size_t>(iv.segment)].Velocity(k < n ? iv.t0 : iv.t1);
        if (LengthSq(v) < 1e-12f) v = m_samples[k < n ? k + 1 : n] - m_samples[k < n ? k : n - 1];
        tangents[k] = LengthSq(v) > 0.0f ? glm::normalize(v) : glm::vec3(0, 0, 1);
    }
    glm::vec3 up = Perpendicular(GetTransform().Up(), tangents[0]);
    if (LengthSq(up) == 0.0f) up = Perpendicular(GetTransform().Forward(), tangents[0]);
    if (LengthSq(up) == 0.0f) up = AnyPerpendicular(tangents[0]);
    m_ups[0] = up;
    for (std::size_t k = 1; k <= n; ++k) {
        glm::vec3 next = Perpendicular(Transport(m_ups[k - 1], tangents[k - 1], tangents[k]), tangents[k]);
        m_ups[k] = LengthSq(next) > 0.0f ? next : AnyPerpendicular(tangents[k]);
    }
    if (m_closed && m_length > 0.0f) {
        // The loop ends where it starts; turn the frame back by the gathered twist, a share at a time.
        glm::vec3 end = m_ups[n];
        float twist = std::atan2(glm::dot(glm::cross(end, m_ups[0]), tangents[0]), glm::dot(end, m_ups[0]));
        for (std::size_t k = 1; k <= n; ++k) {
            m_ups[k] = RotateAbout(m_ups[k], tangents[k], twist * m_distances[k] / m_length);
        }
    }
}

void Spline::BuildBoxes() const {
    m_boxes.clear();
    m_groups.clear();
    const std::size_t n = m_intervals.size();
    for (std::size_t first = 0; first < n; first += kBoxIntervals) {
        std::size_t last = std::min(first + kBoxIntervals, n);  // sample index of the last interval's end
        Box box{m_samples[first], m_samples[first]};
        for (std::size_t k = first + 1; k <= last; ++k) {
            box.min = glm::min(box.min, m_samples[k]);
            box.max = glm::max(box.max, m_samples[k]);
        }
        m_boxes.push_back(box);
    }
    for (std::size_t first = 0; first < m_boxes.size(); first += kGroupBoxes) {
        Box group = m_boxes[first];
        for (std::size_t b = first + 1; b < std::min(first + kGroupBoxes, m_boxes.size()); ++b) {
            group.min = glm::min(group.min, m_boxes[b].min);
            group.max = glm::max(group.max, m_boxes[b].max);
        }
        m_groups.push_back(group);
    }
}

// --- queries -------------------------------------------------------------------------------------

float Spline::Length() const {
    EnsureTable();
    return m_length;
}

float Spline::PercentToDistance(float percent) const {
    return Clamp(percent, 0.0f, 1.0f) * Length();
}

float Spline::DistanceToPercent(float distance) const {
    float length = Length();
    return length > 0.0f ? Clamp(distance, 0.0f, length) / length : 0.0f;
}

Spline::Hit Spline::Refine(int interval, glm::vec3 world) const {
    const Interval& iv = m_intervals[static_cast<std::size_t>(interval)];
    const Segment& seg = m_segments[static_cast<std::size_t>(iv.segment)];
    const std::size_t k = static_cast<std::size_t>(interval);
    float along = 0.0f;
    ChordDistanceSq(world, m_samples[k], m_samples[k + 1], &along);
    // Newton on the slope of the squared distance, from the chord's answer, kept inside the interval.
    float t = iv.t0 + (iv.t1 - iv.t0) * along;
    for (int i = 0; i < kNewtonSteps; ++i) {
        glm::vec3 off = seg.Point(t) - world;
        glm::vec3 vel = seg.Velocity(t);
        float slope = glm::dot(off, vel);
        float curvature = glm::dot(vel, vel) + glm::dot(off, seg.Acceleration(t));
        if (!(curvature > 0.0f)) break;
        float next = Clamp(t - slope / curvature, iv.t0, iv.t1);
        if (next == t) break;
        t = next;
    }
    Hit hit{interval, t, LengthSq(seg.Point(t) - world)};
    // The ends of the interval are exact curve points too; Newton may have wandered off a flat spot.
    float start = LengthSq(m_samples[k] - world);
    float end = LengthSq(m_samples[k + 1] - world);
    if (start < hit.distanceSq) hit = {interval, iv.t0, start};
    if (end < hit.distanceSq) hit = {interval, iv.t1, end};
    return hit;
}

template <typename Visit>
void Spline::Walk(glm::vec3 world, const float& limitSq, int skipBox, Visit&& visit) const {
    const int n = static_cast<int>(m_intervals.size());
    const int boxes = static_cast<int>(m_boxes.size());
    for (int g = 0; g * kGroupBoxes < boxes; ++g) {
        if (BoxDistanceSq(world, m_groups[static_cast<std::size_t>(g)]) > limitSq) continue;
        for (int b = g * kGroupBoxes; b < std::min((g + 1) * kGroupBoxes, boxes); ++b) {
            if (b == skipBox || BoxDistanceSq(world, m_boxes[static_cast<std::size_t>(b)]) > limitSq)
                continue;
            for (int k = b * kBoxIntervals; k < std::min((b + 1) * kBoxIntervals, n); ++k)
                visit(k);
        }
    }
}

float Spline::ChordSq(int interval, glm::vec3 world) const {
    auto k = static_cast<std::size_t>(interval);
    return ChordDistanceSq(world, m_samples[k], m_samples[k + 1], nullptr);
}

Spline::Hit Spline::Nearest(glm::vec3 world) const {
    EnsureTable();
    if (!std::isfinite(world.x + world.y + world.z)) return Hit{};  // no nearest point: the start
    // Seed with the box nearest to the query (inside the nearest group), so the full walk prunes well.
    auto nearestOf = [&](int first, int last, const std::vector<Box>& list) {
        int best = first;
        float bestSq = std::numeric_limits<float>::infinity();
        for (int i = first; i < last; ++i) {
            float d = BoxDistanceSq(world, list[static_cast<std::size_t>(i)]);
            if (d < bestSq) {
                bestSq = d;
                best = i;
            }
        }
        return best;
    };
    const int boxes = static_cast<int>(m_boxes.size());
    const int n = static_cast<int>(m_intervals.size());
    int group = nearestOf(0, static_cast<int>(m_groups.size()), m_groups);
    int seed = nearestOf(group * kGroupBoxes, std::min((group + 1) * kGroupBoxes, boxes), m_boxes);
    float bestChord = std::numeric_limits<float>::infinity();
    for (int k = seed * kBoxIntervals; k < std::min((seed + 1) * kBoxIntervals, n); ++k) {
        bestChord = std::min(bestChord, ChordSq(k, world));
    }
    // Coarse: the nearest chord of all.
    Walk(world, bestChord, seed, [&](int k) { bestChord = std::min(bestChord, ChordSq(k, world)); });
    // Fine: every chord that could hide the true nearest point is refined on the curve itself.
    float reach = std::sqrt(bestChord) + m_slack;
    const float reachSq = reach * reach;
    Hit best;
    best.distanceSq = std::numeric_limits<float>::infinity();
    Walk(world, reachSq, -1, [&](int k) {
        if (ChordSq(k, world) > reachSq) return;
        Hit hit = Refine(k, world);
        if (hit.distanceSq < best.distanceSq) best = hit;
    });
    return best;
}

float Spline::DistanceAt(const Hit& hit) const {
    const auto k = static_cast<std::size_t>(hit.interval);
    const Interval& iv = m_intervals[k];
    if (hit.t >= iv.t1) return m_distances[k + 1];
    return m_distances[k] + Arc(m_segments[static_cast<std::size_t>(iv.segment)], iv.t0, hit.t);
}

float Spline::NearestPercent(glm::vec3 world) const {
    EnsureTable();
    if (m_intervals.empty() || !(m_length > 0.0f)) return 0.0f;
    return Clamp(DistanceAt(Nearest(world)) / m_length, 0.0f, 1.0f);
}

SplineFrame Spline::NearestFrame(glm::vec3 world) const {
    EnsureTable();
    if (m_intervals.empty()) return FrameAtDistance(0.0f);
    Hit hit = Nearest(world);
    return FrameOf(hit.interval, hit.t, DistanceAt(hit));
}

SplineFrame Spline::FrameAt(float percent) const {
    return FrameAtDistance(PercentToDistance(percent));
}

SplineFrame Spline::FrameAtDistance(float distance) const {
    EnsureTable();
    if (m_intervals.empty()) {
        SplineFrame frame;
        frame.position = m_anchor;
        frame.direction = GetTransform().Forward();
        frame.up = GetTransform().Up();
        return frame;
    }
    float d = Clamp(distance, 0.0f, m_length);
    auto it = std::upper_bound(m_distances.begin(), m_distances.end(), d);
    auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - m_distances.begin() - 1, 0));
    k = std::min(k, m_intervals.size() - 1);
    const Interval& iv = m_intervals[k];
    const Segment& seg = m_segments[static_cast<std::size_t>(iv.segment)];
    float target = d - m_distances[k];
    float span = m_distances[k + 1] - m_distances[k];
    // The parameter runs unevenly along the curve: start from the even guess and let Newton find the
    // parameter whose arc from the interval's start is the distance asked for.
    float t = iv.t0 + (iv.t1 - iv.t0) * (span > 0.0f ? Clamp(target / span, 0.0f, 1.0f) : 0.0f);
    for (int i = 0; i < kNewtonSteps && span > 0.0f; ++i) {
        float speed = glm::length(seg.Velocity(t));
        if (!(speed > 0.0f)) break;
        float next = Clamp(t - (Arc(seg, iv.t0, t) - target) / speed, iv.t0, iv.t1);
        if (std::fabs(next - t) < 1e-7f) break;
        t = next;
    }
    return FrameOf(static_cast<int>(k), t, d);
}

SplineFrame Spline::FrameOf(int interval, float t, float distance) const {
    const auto k = static_cast<std::size_t>(interval);
    const Interval& iv = m_intervals[k];
    const Segment& seg = m_segments[static_cast<std::size_t>(iv.segment)];
    SplineFrame frame;
    frame.distance = distance;
    frame.position = seg.Point(t);
    glm::vec3 v = seg.Velocity(t);
    if (LengthSq(v) < 1e-12f) v = m_samples[k + 1] - m_samples[k];
    frame.direction = LengthSq(v) > 0.0f ? glm::normalize(v) : GetTransform().Forward();
    float f = iv.t1 > iv.t0 ? (t - iv.t0) / (iv.t1 - iv.t0) : 0.0f;
    glm::vec3 up = Perpendicular(m_ups[k] + (m_ups[k + 1] - m_ups[k]) * f, frame.direction);
    frame.up = LengthSq(up) > 0.0f ? up : AnyPerpendicular(frame.direction);
    return frame;
}

}  // namespace engine
