/*
 * Turns a loaded map into a top-down PNG plot with a legend. FromMap copies pipes, ropes and other
 * pieces out of the scene into plain marks, so the later steps need no scene objects. MakeFrame
 * then picks a flat axis along the level, and MakeLayout cuts that axis into strips stacked down
 * the image and sizes the picture. Draw paints into a Canvas, a small RGBA raster whose shapes all
 * blend through one coverage routine. Frame and Layout must come from the same marks and width,
 * since every world-to-pixel step combines the two.
 */
#include "game/app/LevelPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <stb_easy_font.h>

#include "engine/core/FileOut.h"
#include "engine/physics/Collider.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/Spline.h"
#include "game/ride/Diamond.h"
#include "game/ride/Door.h"
#include "game/ride/Gear.h"
#include "game/ride/Guandao.h"
#include "game/ride/Map.h"
#include "game/ride/Pipe.h"
#include "game/ride/Rope.h"
#include "game/ride/RotateGear.h"
#include "game/ride/SpeedChange.h"
#include "game/ride/Spring.h"
#include "game/ride/Train.h"

namespace {

// Straight, not premultiplied, colour; a is the opacity that Cover multiplies with a shape's
// coverage.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// The rope and door colours by colour number, as the doors tint their sprites.
constexpr std::array<Rgba, 5> kColours{{
    {250, 192, 37, 255},
    {40, 188, 42, 255},
    {46, 88, 219, 255},
    {122, 52, 233, 255},
    {243, 114, 36, 255},
}};
// Runs parallel to kColours by index: the legend draws its ticks from one array and its words from
// the other, so both must keep the same order.
constexpr std::array<const char*, 5> kColourNames{"yellow", "green", "blue", "purple", "orange"};

constexpr Rgba kPaper{250, 250, 246, 255};
constexpr Rgba kStrip{255, 255, 255, 255};
constexpr Rgba kFrameLine{210, 210, 205, 255};
constexpr Rgba kInk{25, 25, 30, 255};
constexpr Rgba kFaint{120, 120, 125, 255};
constexpr Rgba kPipe{150, 152, 162, 255};
constexpr Rgba kGear{205, 35, 35, 255};
constexpr Rgba kDecor{190, 190, 190, 255};
constexpr Rgba kTrain{125, 55, 25, 255};
constexpr Rgba kTrack{125, 55, 25, 200};
constexpr Rgba kDiamond{0, 185, 225, 255};
constexpr Rgba kSpeed{40, 120, 255, 255};
constexpr Rgba kSpring{215, 0, 175, 255};
// Low alpha lets the strip show through; one layer over white turns the red channel from 255 into
// 185 + 11 = 196.
constexpr Rgba kTube{40, 170, 90, 70};
constexpr Rgba kPath{20, 20, 20, 255};

// Layout, in pixels unless said otherwise.
constexpr int kMarginLeft = 46;
constexpr int kMarginRight = 14;
constexpr int kTitleHeight = 34;
constexpr int kStripLabel = 14;
constexpr int kStripGap = 10;
constexpr float kSidePad = 2.5f;      // world units above and below the outermost things
constexpr float kMinHalfSide = 5.0f;  // world units: the least a strip shows on each side of its middle
constexpr float kEdgeReach = 2.0f;    // world units beyond its ends that a strip makes room for
constexpr int kLegendRow = 20;
constexpr int kLegendColumns = 3;
// Must equal the number of place() calls in DrawLegend, because MakeLayout reserves the legend's
// height from it. Eleven entries in three columns take (11 + 2) / 3 = 4 rows.
constexpr int kLegendEntries = 11;
// Glyph sizes in world units, so they keep their proportions to the pipes.
constexpr float kPipeWidth = 0.5f;
constexpr float kRopeLength = 1.4f;
constexpr float kRopeWidth = 0.3f;
constexpr float kSampleSpacing = 1.0f;  // world units between the points of a drawn curve

// Drops the height so that a level which climbs or falls still gets a horizontal axis.
glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

// --- a small raster with the few shapes a plot needs ------------------------------------------------

class LevelPlot::Canvas {
public:
    // The clip box starts empty, so it has to be opened before the first fill or nothing would be
    // painted. That fill covers every pixel fully and also sets its alpha to 255.
    Canvas(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height) * 4) {
        ResetClip();
        FillRect({0, 0}, {static_cast<float>(width), static_cast<float>(height)}, kPaper);
    }

    // Limits later drawing to min inclusive, max exclusive. Clamping to the image is what keeps
    // Cover's pixel index inside m_pixels; a box that ends up inverted simply draws nothing.
    void SetClip(glm::ivec2 min, glm::ivec2 max) {
        m_clipMin = glm::max(min, glm::ivec2(0));
        m_clipMax = glm::min(max, glm::ivec2(m_width, m_height));
    }
    void ResetClip() { SetClip({0, 0}, {m_width, m_height}); }

    // Coverage is the distance to the nearest edge plus half a pixel, so fractional edges come out
    // soft. With min.x = 10.3, pixel 10 has its centre at 10.5 and gets 10.5 - 10.3 + 0.5 = 0.7;
    // whole-number edges stay sharp.
    void FillRect(glm::vec2 min, glm::vec2 max, Rgba c) {
        Cover(
            min, max,
            [&](glm::vec2 p) {
                return std::clamp(std::min({p.x - min.x + 0.5f, max.x - p.x + 0.5f, p.y - min.y + 0.5f,
                                            max.y - p.y + 0.5f}),
                                  0.0f, 1.0f);
            },
            c);
    }

    // A pixel whose centre lies exactly on the rim is half covered; half a pixel further in it is
    // full.
    void Disc(glm::vec2 centre, float radius, Rgba c) {
        Cover(
            centre - radius, centre + radius,
            [&](glm::vec2 p) { return std::clamp(radius + 0.5f - glm::distance(p, centre), 0.0f, 1.0f); }, c);
    }

    // The band is centred on radius, reaching half of width to either side, so a ring of the same
    // radius as a disc straddles the disc's rim.
    void Ring(glm::vec2 centre, float radius, float width, Rgba c) {
        Cover(
            centre - radius - width, centre + radius + width,
            [&](glm::vec2 p) {
                return std::clamp(width * 0.5f + 0.5f - std::abs(glm::distance(p, centre) - radius), 0.0f,
                                  1.0f);
            },
            c);
    }

    // Coverage falls with the distance to the nearest point of the segment, which gives round ends
    // and closes the joints of a polyline. The extra pixel around the box leaves room for the soft
    // edge.
    void Line(glm::vec2 a, glm::vec2 b, float width, Rgba c) {
        const float half = width * 0.5f;
        Cover(
            glm::min(a, b) - half - 1.0f, glm::max(a, b) + half + 1.0f,
            [&](glm::vec2 p) {
                const glm::vec2 ab = b - a;
                const float len2 = glm::dot(ab, ab);
                // Clamping u keeps the nearest point between a and b. A segment of no length takes
                // u = 0 and becomes a dot instead of dividing by zero.
                const float u = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                return std::clamp(half + 0.5f - glm::distance(p, a + ab * u), 0.0f, 1.0f);
            },
            c);
    }

    // Dashes and gaps are equally long, and the last dash is cut at b: length 10 with dash 4 draws
    // 0 to 4 and 8 to 10. dash must be positive, or the loop would not advance.
    void DashedLine(glm::vec2 a, glm::vec2 b, float width, float dash, Rgba c) {
        const float len = glm::distance(a, b);
        if (len <= 0.0f) return;
        const glm::vec2 dir = (b - a) / len;
        for (float s = 0.0f; s < len; s += 2.0f * dash)
            Line(a + dir * s, a + dir * std::min(s + dash, len), width, c);
    }

    /// A convex polygon, corners in either turning order.
    void Polygon(const std::vector<glm::vec2>& corners, Rgba c) {
        if (corners.size() < 3) return;
        glm::vec2 lo = corners[0], hi = corners[0];
        for (glm::vec2 p : corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The summed cross products of successive edges tell the turning order. Their sign is
        // applied to the edge distances below, so that inside is positive for both orders.
        float turn = 0.0f;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const glm::vec2 e = corners[(i + 1) % corners.size()] - corners[i];
            const glm::vec2 f = corners[(i + 2) % corners.size()] - corners[(i + 1) % corners.size()];
            turn += e.x * f.y - e.y * f.x;
        }
        const float sign = turn >= 0.0f ? 1.0f : -1.0f;
        Cover(
            lo - 1.0f, hi + 1.0f,
            [&](glm::vec2 p) {
                // The smallest signed distance to any edge line decides, which holds for convex
                // shapes alone: a point inside a notch or behind one edge would be misjudged
                // otherwise. The large start value gives way to the first real edge.
                float inside = 1e9f;
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    const glm::vec2 a = corners[i];
                    const glm::vec2 e = corners[(i + 1) % corners.size()] - a;
                    const float len = glm::length(e);
                    // A repeated corner has no direction to measure against and would divide by
                    // zero.
                    if (len <= 0.0f) continue;
                    inside = std::min(inside, sign * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len);
                }
                return std::clamp(inside + 0.5f, 0.0f, 1.0f);
            },
            c);
    }

    /// Text with its top-left corner at `at`, each font pixel `scale` pixels.
    void Text(glm::vec2 at, const std::string& text, Rgba c, float scale = 1.0f) {
        // stb_easy_font takes a non-const char pointer, hence the copy. It writes four 16-byte
        // vertices for each quad, so 1024 bytes per character hold 16 quads; the extra 64 keep the
        // buffer non-empty for empty text.
        std::string copy = text;
        std::vector<char> buffer(copy.size() * 1024 + 64);
        const int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer.data(),
                                              static_cast<int>(buffer.size()));
        // Must match the 16-byte vertex layout that stb_easy_font writes: three floats, then four
        // colour bytes. The colour bytes are ignored in favour of c.
        struct Vertex {
            float x, y, z;
            unsigned char rgba[4];
        };
        const auto* v = reinterpret_cast<const Vertex*>(buffer.data());
        for (int q = 0; q < quads; ++q) {
            // Vertices 0 and 2 of a quad are its top-left and bottom-right corners, enough for an
            // axis-aligned rectangle.
            const Vertex& a = v[static_cast<std::ptrdiff_t>(q) * 4];
            const Vertex& b = v[static_cast<std::ptrdiff_t>(q) * 4 + 2];
            FillRect(at + glm::vec2(a.x, a.y) * scale, at + glm::vec2(b.x, b.y) * scale, c);
        }
    }

    static float TextWidth(const std::string& text, float scale = 1.0f) {
        std::string copy = text;
        return static_cast<float>(stb_easy_font_width(copy.data())) * scale;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::uint8_t* Pixels() const { return m_pixels.data(); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    glm::ivec2 m_clipMin{0}, m_clipMax{0};

    // Blends c over every pixel of the box by the coverage that `cover` gives at its centre.
    template <typename Coverage>
    void Cover(glm::vec2 min, glm::vec2 max, Coverage&& cover, Rgba c) {
        // Rounding outwards takes in partly covered pixels at the box's edges, and the clip box
        // then cuts the range. A box wholly outside it leaves an empty loop.
        const int x0 = std::max(static_cast<int>(std::floor(min.x)), m_clipMin.x);
        const int y0 = std::max(static_cast<int>(std::floor(min.y)), m_clipMin.y);
        const int x1 = std::min(static_cast<int>(std::ceil(max.x)), m_clipMax.x);
        const int y1 = std::min(static_cast<int>(std::ceil(max.y)), m_clipMax.y);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float k = cover(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                if (k <= 0.0f) continue;
                // Coverage and the colour's own opacity multiply, so a half-covered pixel of an
                // opaque colour blends like a full one at 50 percent. The shapes clamp their
                // coverage to 0..1, which keeps the blended bytes in range.
                const float alpha = k * static_cast<float>(c.a) / 255.0f;
                std::uint8_t* px = &m_pixels[static_cast<std::size_t>(y * m_width + x) * 4];
                const std::uint8_t src[3] = {c.r, c.g, c.b};
                for (int i = 0; i < 3; ++i) {
                    px[i] = static_cast<std::uint8_t>(std::lround(static_cast<float>(px[i]) * (1.0f - alpha) +
                                                                  static_cast<float>(src[i]) * alpha));
                }
                px[3] = 255;
            }
        }
    }
};

// --- gathering ----------------------------------------------------------------------------------------

namespace {

// Points a fixed distance apart along the curve, with the last step shortened to land on the end:
// length 2.5 gives distances 0, 1, 2 and 2.5. A spline of length zero still yields one point,
// because the test follows the push.
std::vector<glm::vec3> Sample(const engine::Spline& spline) {
    std::vector<glm::vec3> points;
    const float length = spline.Length();
    for (float d = 0.0f;; d = std::min(d + kSampleSpacing, length)) {
        points.push_back(spline.FrameAtDistance(d).position);
        if (d >= length) break;
    }
    return points;
}

// The collider's centre is preferred since an object's pivot may lie away from its body; it is
// local and has to be transformed to world space.
glm::vec3 CentreOf(const engine::GameObject& object) {
    const engine::Transform& t = object.GetTransform();
    if (const auto* c = object.GetComponent<engine::Collider>()) return t.TransformPoint(c->Center());
    return t.Position();
}

}  // namespace

LevelPlot LevelPlot::FromMap(const Map& map) {
    LevelPlot plot;
    // The right row goes first, so its first drawable pipe becomes the front of m_pipes, where
    // MakeFrame puts the origin.
    for (bool right : {true, false}) {
        const auto& row = right ? map.rightPipeList : map.leftPipeList;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Pipe* pipe = row[i].Get();
            if (!pipe || !pipe->spline) continue;
            // The index is the place in the map's row, not in m_pipes, so the printed labels still
            // match the row when an empty entry or a pipe without a spline was skipped.
            plot.m_pipes.push_back({right, static_cast<int>(i), Sample(*pipe->spline)});
            for (const engine::Ref<Rope>& ref : pipe->RopeList) {
                const Rope* rope = ref.Get();
                if (!rope || !rope->Owner().ActiveInHierarchy()) continue;
                const engine::Transform& t = rope->GetTransform();
                plot.m_ropes.push_back({t.Position(), t.Forward(), static_cast<int>(rope->color)});
            }
        }
    }

    const engine::GameObject& root = map.Owner();
    // The returned reference points into m_pieces and is good only until the next add, which may
    // move the vector. The callers below finish with it before adding again.
    auto add = [&plot](Kind kind, const engine::GameObject& object) -> PieceMark& {
        PieceMark mark;
        mark.kind = kind;
        mark.at = CentreOf(object);
        mark.direction = object.GetTransform().Forward();
        plot.m_pieces.push_back(std::move(mark));
        return plot.m_pieces.back();
    };
    for (const Guandao* tube : root.FindComponentsInTree<Guandao>()) {
        PieceMark& mark = add(Kind::Tube, tube->Owner());
        if (tube->spline) mark.line = Sample(*tube->spline);
    }
    for (const Train* train : root.FindComponentsInTree<Train>()) {
        PieceMark& mark = add(Kind::Train, train->Owner());
        const auto* follower = train->Owner().GetComponent<engine::PathFollower>();
        if (follower && follower->GetSpline()) mark.line = Sample(*follower->GetSpline());
    }
    for (const Door* door : root.FindComponentsInTree<Door>())
        add(Kind::Door, door->Owner()).color = static_cast<int>(door->colorType);
    for (const Gear* gear : root.FindComponentsInTree<Gear>())
        add(Kind::Gear, gear->Owner());
    for (const RotateGear* gear : root.FindComponentsInTree<RotateGear>())
        add(Kind::Decor, gear->Owner());
    for (const SpeedChange* zone : root.FindComponentsInTree<SpeedChange>())
        add(Kind::SpeedZone, zone->Owner());
    for (const Diamond* diamond : root.FindComponentsInTree<Diamond>()) {
        // An inactive diamond gets no mark, as with inactive ropes above; the other kinds are
        // marked whether active or not.
        if (diamond->Owner().ActiveInHierarchy()) add(Kind::Diamond, diamond->Owner());
    }
    for (const Spring* spring : root.FindComponentsInTree<Spring>()) {
        PieceMark& mark = add(Kind::Spring, spring->Owner());
        if (const engine::GameObject* target = spring->Target.Get()) {
            mark.target = target->GetTransform().Position();
            if (spring->spline) {
                const engine::Spline& s = *spring->spline;
                // Moves the landing from the target object's position to the nearest point on the
                // spring's spline, so the cross sits on that curve.
                mark.target = s.PointAt(s.NearestPercent(mark.target));
            }
            mark.hasTarget = true;
        }
    }
    return plot;
}

// --- layout -------------------------------------------------------------------------------------------

glm::vec2 LevelPlot::Frame::Map(glm::vec3 world) const {
    // Gives x as the distance along the level and y as the distance to the rider's right. With
    // flat axes the height drops out: from a zero origin, along (0,0,1) and right (1,0,0), the
    // point (3,7,20) maps to (20,3).
    const glm::vec3 d = world - origin;
    return {glm::dot(d, along), glm::dot(d, right)};
}

template <typename Visit>
void LevelPlot::EachPoint(Visit&& visit) const {
    // These points decide the extent of the plot and the height of its strips. Ropes are not
    // visited, so a rope cannot widen the picture by itself.
    for (const PipeLine& pipe : m_pipes) {
        for (glm::vec3 p : pipe.points)
            visit(p);
    }
    for (const PieceMark& piece : m_pieces) {
        // Scenery stands off the pipes; it is drawn where there is room, not given room.
        if (piece.kind == Kind::Decor) continue;
        visit(piece.at);
        for (glm::vec3 p : piece.line)
            visit(p);
        if (piece.hasTarget) visit(piece.target);
    }
    for (glm::vec3 p : m_path)
        visit(p);
}

LevelPlot::Frame LevelPlot::MakeFrame() const {
    Frame f;
    if (!m_pipes.empty() && !m_pipes.front().points.empty()) f.origin = m_pipes.front().points.front();
    f.origin.y = 0.0f;
    float farthest = 0.0f;
    for (const PipeLine& pipe : m_pipes) {
        if (pipe.points.empty()) continue;
        const glm::vec3 end = Flat(pipe.points.back() - f.origin);
        // The axis runs from the origin to the pipe end farthest from it on the ground. Starting
        // from zero with a strict comparison also keeps the division away from a zero length; if
        // no end qualifies, along keeps its initial value.
        if (glm::length(end) > farthest) {
            farthest = glm::length(end);
            f.along = end / farthest;
        }
    }
    // The right hand of a rider heading along the axis with y up.
    f.right = glm::vec3(f.along.z, 0.0f, -f.along.x);

    bool first = true;
    EachPoint([&](glm::vec3 world) {
        const glm::vec2 p = f.Map(world);
        // The first point sets both limits, so that the range spans real points and not the
        // fields' initial values. Points behind the origin make minAlong negative.
        if (first) {
            f.minAlong = f.maxAlong = p.x;
            first = false;
        }
        f.minAlong = std::min(f.minAlong, p.x);
        f.maxAlong = std::max(f.maxAlong, p.x);
    });
    // With nothing to show, a range of one unit still gives a valid layout.
    if (first) {
        f.minAlong = 0.0f;
        f.maxAlong = 1.0f;
    }
    return f;
}

LevelPlot::Layout LevelPlot::MakeLayout(const Frame& frame, int width) const {
    Layout l;
    // Pixels per world unit, the same in both directions so that shapes are not stretched. width
    // has to exceed the two margins, 60 pixels together, for this to be positive.
    l.scale = static_cast<float>(width - kMarginLeft - kMarginRight) / kStripLength;
    // A last, partly filled strip counts in full: an extent of 2.3 strip lengths takes three
    // strips. The floor of one covers an extent of zero.
    const int count =
        std::max(1, static_cast<int>(std::ceil((frame.maxAlong - frame.minAlong) / kStripLength)));
    l.strips.resize(static_cast<std::size_t>(count));
    std::vector<bool> seen(l.strips.size(), false);
    // Each strip is as tall as what it shows, with what reaches in from its neighbours' edges.
    EachPoint([&](glm::vec3 world) {
        const glm::vec2 p = frame.Map(world);
        for (int s = 0; s < count; ++s) {
            const float start = frame.minAlong + static_cast<float>(s) * kStripLength;
            // A point close to a boundary counts for both strips, because a glyph standing there
            // is drawn partly in each.
            if (p.x < start - kEdgeReach || p.x > start + kStripLength + kEdgeReach) continue;
            Strip& strip = l.strips[static_cast<std::size_t>(s)];
            if (!seen[static_cast<std::size_t>(s)]) {
                strip.minSide = strip.maxSide = p.y;
                seen[static_cast<std::size_t>(s)] = true;
            }
            strip.minSide = std::min(strip.minSide, p.y);
            strip.maxSide = std::max(strip.maxSide, p.y);
        }
    });
    int top = kTitleHeight;
    for (int s = 0; s < count; ++s) {
        Strip& strip = l.strips[static_cast<std::size_t>(s)];
        strip.start = frame.minAlong + static_cast<float>(s) * kStripLength;
        // The strip grows evenly about its middle. Sides -4 to 6 give middle 1 and half 5 + 2.5 =
        // 7.5, so -6.5 to 8.5; sides -1 to 2 give 4, raised to 5, so -4.5 to 5.5.
        const float middle = (strip.minSide + strip.maxSide) * 0.5f;
        const float half = std::max((strip.maxSide - strip.minSide) * 0.5f + kSidePad, kMinHalfSide);
        strip.minSide = middle - half;
        strip.maxSide = middle + half;
        // The label space lies above the drawing area, so strip.top is the first row of the area
        // itself, and strips follow each other without overlap.
        strip.top = top + kStripLabel;
        strip.height = static_cast<int>(std::ceil((strip.maxSide - strip.minSide) * l.scale));
        top = strip.top + strip.height + kStripGap;
    }
    l.legendTop = top;
    const int legendRows = (kLegendEntries + kLegendColumns - 1) / kLegendColumns;
    l.size = {width, l.legendTop + legendRows * kLegendRow + kStripGap};
    return l;
}

glm::ivec2 LevelPlot::Size(int width) const {
    // Goes through the same frame and layout as WritePng, so for equal width and marks the two
    // agree on the size.
    return MakeLayout(MakeFrame(), width).size;
}

bool LevelPlot::WritePng(const std::filesystem::path& file, std::string* error, int width) const {
    const Frame frame = MakeFrame();
    const Layout layout = MakeLayout(frame, width);
    Canvas canvas(layout.size.x, layout.size.y);
    Draw(canvas, frame, layout);
    // The rows are tightly packed, four bytes a pixel, which makes the stride width times four.
    // Success and the error text are those of the PNG writer.
    return engine::WritePngFile(file, canvas.Width(), canvas.Height(), canvas.Pixels(), canvas.Width() * 4, error);
}

// --- drawing ------------------------------------------------------------------------------------------

namespace {

// A glyph's place on the canvas: where it stands, which way its piece faces, how big a world unit is.
struct Pose {
    glm::vec2 at;
    glm::vec2 forward;
    float unit;
    // A quarter turn of forward: (1,0) gives (0,1). As y grows down the image and Frame::Map's y
    // grows to the right, this is the rider's right hand.
    glm::vec2 Side() const { return {-forward.y, forward.x}; }
};

}  // namespace

void LevelPlot::Draw(Canvas& canvas, const Frame& frame, const Layout& layout) const {
    std::string title = m_title.empty() ? "level" : m_title;
    title += "   " + std::to_string(m_pipes.size()) + " pipes, " + std::to_string(m_ropes.size()) +
             " ropes, " + std::to_string(static_cast<int>(std::lround(frame.maxAlong - frame.minAlong))) +
             " units long";
    canvas.Text({static_cast<float>(kMarginLeft), 10.0f}, title, kInk, 2.0f);
    for (const Strip& strip : layout.strips)
        DrawStrip(canvas, frame, layout, strip);
    DrawLegend(canvas, layout);
}

void LevelPlot::DrawStrip(Canvas& canvas, const Frame& frame, const Layout& layout,
                          const Strip& strip) const {
    const float start = strip.start;
    const int top = strip.top;
    const glm::ivec2 clipMin{kMarginLeft, top};
    const glm::ivec2 clipMax{canvas.Width() - kMarginRight, top + strip.height};
    // The frame and the distance label lie outside the drawing area, so they are painted before
    // the strip's clip is set.
    canvas.ResetClip();
    // One pixel larger on each side than the white fill that follows, which leaves a one-pixel
    // border.
    canvas.FillRect(glm::vec2(clipMin) - 1.0f, glm::vec2(clipMax) + 1.0f, kFrameLine);
    canvas.FillRect(glm::vec2(clipMin), glm::vec2(clipMax), kStrip);
    canvas.Text({4.0f, static_cast<float>(top) + 2.0f}, std::to_string(static_cast<int>(std::lround(start))),
                kFaint);
    // From here on, what reaches over an edge is cut there; the neighbouring strip draws the same
    // piece again and shows the rest.
    canvas.SetClip(clipMin, clipMax);

    const float scale = layout.scale;
    auto px = [&](glm::vec3 world) {
        const glm::vec2 p = frame.Map(world);
        return glm::vec2(static_cast<float>(kMarginLeft) + (p.x - start) * scale,
                         static_cast<float>(top) + (p.y - strip.minSide) * scale);
    };
    // Directions are projected without the origin. One that points straight up or down has no
    // length on the plot, so it falls back to pointing along the strip rather than normalising
    // zero.
    auto dir = [&](glm::vec3 world) {
        const glm::vec2 d(glm::dot(world, frame.along), glm::dot(world, frame.right));
        return glm::length(d) > 1e-5f ? glm::normalize(d) : glm::vec2(1.0f, 0.0f);
    };
    // A cheap test that spares most off-strip drawing. The ten units of slack let through glyphs
    // that stand outside but reach in; the clip box does the exact cutting.
    auto near = [&](glm::vec3 world) {
        const float a = frame.Map(world).x;
        return a >= start - 10.0f && a <= start + kStripLength + 10.0f;
    };
    auto polyline = [&](const std::vector<glm::vec3>& points, float width, Rgba c, float dash) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (!near(points[i - 1]) && !near(points[i])) continue;
            if (dash > 0.0f) {
                canvas.DashedLine(px(points[i - 1]), px(points[i]), width, dash, c);
            } else {
                canvas.Line(px(points[i - 1]), px(points[i]), width, c);
            }
        }
    };

    // Underneath: tubes, then tracks, pipes, ropes; on top: pieces, then the ride.
    for (const PieceMark& piece : m_pieces) {
        if (piece.kind == Kind::Tube) polyline(piece.line, 4.0f * scale, kTube, 0.0f);
    }
    for (const PipeLine& pipe : m_pipes) {
        polyline(pipe.points, kPipeWidth * scale, kPipe, 0.0f);
        if (!pipe.points.empty() && near(pipe.points.front())) {
            // Labels go below the start of a right-row pipe and above that of a left-row one,
            // which keeps the two rows' labels apart.
            const glm::vec2 at = px(pipe.points.front()) + glm::vec2(1.0f, pipe.right ? 4.0f : -11.0f);
            canvas.Text(at, (pipe.right ? "R" : "L") + std::to_string(pipe.index), kFaint);
        }
    }
    for (const RopeMark& rope : m_ropes) {
        if (!near(rope.at)) continue;
        const Pose p{px(rope.at), dir(rope.direction), scale};
        // A number outside the table is drawn in ink instead of reading past the array.
        const Rgba c =
            rope.color >= 0 && rope.color < 5 ? kColours[static_cast<std::size_t>(rope.color)] : kInk;
        // Drawn across the rope's direction, with at least 1.5 pixels of width so that it stays
        // visible at small scales.
        canvas.Line(p.at - p.Side() * (0.5f * kRopeLength * scale),
                    p.at + p.Side() * (0.5f * kRopeLength * scale), std::max(1.5f, kRopeWidth * scale), c);
    }
    for (const PieceMark& piece : m_pieces) {
        if (piece.kind == Kind::Train) polyline(piece.line, 2.0f, kTrack, 4.0f);
    }
    for (const PieceMark& piece : m_pieces) {
        // Tubes are skipped because their curves were already laid underneath.
        if (piece.kind == Kind::Tube || !near(piece.at)) continue;
        DrawGlyph(canvas, piece.kind, px(piece.at), dir(piece.direction), scale, piece.color);
        if (piece.kind == Kind::Spring && piece.hasTarget) {
            canvas.DashedLine(px(piece.at), px(piece.target), 1.5f, 3.0f, kSpring);
            const glm::vec2 t = px(piece.target);
            canvas.Line(t - glm::vec2(4.0f), t + glm::vec2(4.0f), 2.0f, kSpring);
            canvas.Line(t + glm::vec2(-4.0f, 4.0f), t + glm::vec2(4.0f, -4.0f), 2.0f, kSpring);
        }
    }
    if (!m_path.empty()) {
        polyline(m_path, 1.5f, kPath, 0.0f);
        if (near(m_path.back())) {
            const glm::vec2 e = px(m_path.back());
            canvas.Line(e - glm::vec2(5.0f), e + glm::vec2(5.0f), 2.5f, kPath);
            canvas.Line(e + glm::vec2(-5.0f, 5.0f), e + glm::vec2(5.0f, -5.0f), 2.5f, kPath);
        }
    }
    // The legend lies below the last strip and would be clipped away without this.
    canvas.ResetClip();
}

void LevelPlot::DrawGlyph(Canvas& canvas, Kind kind, glm::vec2 at, glm::vec2 forward, float unit, int color) {
    const Pose p{at, forward, unit};
    // One world unit ahead and one to the side, in pixels; the factors below are therefore world
    // units and turn with the piece.
    const glm::vec2 f = p.forward * p.unit;
    const glm::vec2 s = p.Side() * p.unit;
    switch (kind) {
        case Kind::Door: {
            const Rgba c = color >= 0 && color < 5 ? kColours[static_cast<std::size_t>(color)] : kInk;
            const glm::vec2 a = p.at - s * 1.4f, b = p.at + s * 1.4f;
            // The ink bar is two pixels wider than the coloured one on top, which leaves a
            // one-pixel outline.
            canvas.Line(a, b, 0.7f * p.unit + 2.0f, kInk);
            canvas.Line(a, b, 0.7f * p.unit, c);
            break;
        }
        case Kind::Gear:
        case Kind::Decor: {
            const Rgba c = kind == Kind::Gear ? kGear : kDecor;
            canvas.Disc(p.at, 0.9f * p.unit, c);
            canvas.Ring(p.at, 0.9f * p.unit, 1.5f, kInk);
            canvas.Disc(p.at, 0.25f * p.unit, kStrip);
            break;
        }
        case Kind::Train:
            canvas.Polygon({p.at - f * 2.5f - s * 0.8f, p.at + f * 2.5f - s * 0.8f,
                            p.at + f * 2.5f + s * 0.8f, p.at - f * 2.5f + s * 0.8f},
                           kTrain);
            break;
        case Kind::Diamond:
            // Front, side, back and side corners in turn make a convex outline; the smaller shape
            // on top leaves an ink rim.
            canvas.Polygon({p.at - f * 1.0f, p.at - s * 1.0f, p.at + f * 1.0f, p.at + s * 1.0f}, kInk);
            canvas.Polygon({p.at - f * 0.75f, p.at - s * 0.75f, p.at + f * 0.75f, p.at + s * 0.75f},
                           kDiamond);
            break;
        case Kind::SpeedZone:
            // Two arrowheads, one behind the other, pointing forward: the first runs from -0.6 to
            // 0.1 units, the second from 0.4 to 1.1.
            for (float k : {-0.6f, 0.4f}) {
                canvas.Polygon({p.at + f * k - s * 0.9f, p.at + f * (k + 0.7f), p.at + f * k + s * 0.9f},
                               kSpeed);
            }
            break;
        case Kind::Spring:
            canvas.Disc(p.at, 0.8f * p.unit, kSpring);
            canvas.Ring(p.at, 0.45f * p.unit, 1.2f, kStrip);
            break;
        case Kind::Tube:
            canvas.Line(p.at - f * 1.5f, p.at + f * 1.5f, 4.0f * p.unit, kTube);
            break;
    }
}

void LevelPlot::DrawLegend(Canvas& canvas, const Layout& layout) const {
    const float unit = layout.scale;
    const float columnWidth =
        static_cast<float>(canvas.Width() - kMarginLeft - kMarginRight) / kLegendColumns;
    int entry = 0;
    // Hands out slots row by row, so the order of the calls is the order on the page: entry 4
    // lands in row 1, column 1, counting from zero. The point returned is the middle of the sample
    // glyph.
    auto place = [&]() {
        const int row = entry / kLegendColumns;
        const int column = entry % kLegendColumns;
        ++entry;
        return glm::vec2(static_cast<float>(kMarginLeft) + columnWidth * static_cast<float>(column) + 12.0f,
                         static_cast<float>(layout.legendTop + row * kLegendRow) + 10.0f);
    };
    auto label = [&](glm::vec2 at, const std::string& text) {
        canvas.Text(at + glm::vec2(22.0f, -4.0f), text, kInk);
    };

    glm::vec2 at = place();
    canvas.Line(at - glm::vec2(10.0f, 0.0f), at + glm::vec2(10.0f, 0.0f), kPipeWidth * unit, kPipe);
    label(at, "pipe (L: left row, R: right row)");
    at = place();
    for (std::size_t c = 0; c < kColours.size(); ++c) {
        // Five ticks four pixels apart, at -10, -6, -2, 2 and 6 around the slot.
        const glm::vec2 tick = at + glm::vec2(-10.0f + 4.0f * static_cast<float>(c), 0.0f);
        canvas.Line(tick - glm::vec2(0.0f, 5.0f), tick + glm::vec2(0.0f, 5.0f), 2.0f, kColours[c]);
    }
    std::string names = "ropes:";
    for (const char* n : kColourNames)
        names += std::string(" ") + n;
    label(at, names);
    at = place();
    DrawGlyph(canvas, Kind::Door, at, {1, 0}, unit, 1);
    label(at, "door (its colour)");
    at = place();
    DrawGlyph(canvas, Kind::Gear, at, {1, 0}, unit, -1);
    label(at, "gear (deadly)");
    at = place();
    DrawGlyph(canvas, Kind::Decor, at, {1, 0}, unit, -1);
    label(at, "gear (decoration)");
    at = place();
    // Drawn smaller than in the strips, as is the tube further down, since at full size they would
    // crowd the label.
    DrawGlyph(canvas, Kind::Train, at, {1, 0}, unit * 0.6f, -1);
    canvas.DashedLine(at + glm::vec2(8.0f, 0.0f), at + glm::vec2(16.0f, 0.0f), 1.5f, 3.0f, kTrack);
    label(at, "train and its track");
    at = place();
    DrawGlyph(canvas, Kind::Diamond, at, {1, 0}, unit, -1);
    label(at, "diamond");
    at = place();
    DrawGlyph(canvas, Kind::SpeedZone, at, {1, 0}, unit, -1);
    label(at, "speed zone");
    at = place();
    DrawGlyph(canvas, Kind::Spring, at - glm::vec2(6.0f, 0.0f), {1, 0}, unit, -1);
    canvas.DashedLine(at - glm::vec2(2.0f, 0.0f), at + glm::vec2(10.0f, 0.0f), 1.5f, 3.0f, kSpring);
    label(at, "spring and its landing");
    at = place();
    DrawGlyph(canvas, Kind::Tube, at, {1, 0}, unit * 0.4f, -1);
    label(at, "tube");
    at = place();
    canvas.Line(at - glm::vec2(10.0f, 0.0f), at + glm::vec2(4.0f, 0.0f), 1.5f, kPath);
    canvas.Line(at + glm::vec2(2.0f, -4.0f), at + glm::vec2(10.0f, 4.0f), 2.5f, kPath);
    canvas.Line(at + glm::vec2(2.0f, 4.0f), at + glm::vec2(10.0f, -4.0f), 2.5f, kPath);
    // Without a recorded path the entry stays, so the slot count holds, and its text names the
    // option that supplies one.
    label(at, m_path.empty() ? "ride's path (with --autoplay)" : "ride's path, x where it ended");
}
