/*
 * Draws each shape by giving Cover a bounding box and a function for how much of a pixel is
 * covered. That function is mostly the distance from the pixel's centre to the shape's edge, plus
 * 0.5, clamped to 0..1, which makes edges one pixel soft. Cover applies the clip, which stays in
 * force between calls, and does the blending. Dashes and text are put together from lines and
 * rectangles.
 */
#include "cli/PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <stb_easy_font.h>

// Rounding the box outward takes in every pixel whose centre lies less than half a pixel outside
// it, just as far as the soft edges reach. An empty clip, or a box outside it, leaves the loops
// nothing to do.
template <typename Coverage>
void PlotCanvas::Cover(glm::vec2 min, glm::vec2 max, Coverage&& cover, Rgba c) {
    const int x0 = std::max(static_cast<int>(std::floor(min.x)), m_clipMin.x);
    const int y0 = std::max(static_cast<int>(std::floor(min.y)), m_clipMin.y);
    const int x1 = std::min(static_cast<int>(std::ceil(max.x)), m_clipMax.x);
    const int y1 = std::min(static_cast<int>(std::ceil(max.y)), m_clipMax.y);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float k = cover(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            if (k <= 0.0f) continue;
            // Coverage 0.5 with c.a 128 gives alpha 0.251, so a channel at 0 blended with 200
            // becomes 50.
            const float alpha = k * static_cast<float>(c.a) / 255.0f;
            std::uint8_t* px = &m_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                          static_cast<std::size_t>(x)) *
                                         4];
            const std::uint8_t src[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i) {
                px[i] = static_cast<std::uint8_t>(std::lround(static_cast<float>(px[i]) * (1.0f - alpha) +
                                                              static_cast<float>(src[i]) * alpha));
            }
            px[3] = 255;
        }
    }
}

// The clip has to be set before the fill, since it starts out empty and nothing would be drawn.
// The pixels start at zero, so a translucent background blends over black.
PlotCanvas::PlotCanvas(int width, int height, Rgba background)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height) * 4) {
    ResetClip();
    FillRect({0, 0}, {static_cast<float>(width), static_cast<float>(height)}, background);
}

// A min beyond max after clamping is an empty clip: shapes then draw nothing.
void PlotCanvas::SetClip(glm::ivec2 min, glm::ivec2 max) {
    m_clipMin = glm::max(min, glm::ivec2(0));
    m_clipMax = glm::min(max, glm::ivec2(m_width, m_height));
}

void PlotCanvas::ResetClip() {
    SetClip({0, 0}, {m_width, m_height});
}

// The nearest side decides the coverage. With min.x at 2, pixel 2 (centre 2.5) is fully covered;
// with min.x at 2.5 it is half covered.
void PlotCanvas::FillRect(glm::vec2 min, glm::vec2 max, Rgba c) {
    Cover(
        min, max,
        [&](glm::vec2 p) {
            return std::clamp(
                std::min({p.x - min.x + 0.5f, max.x - p.x + 0.5f, p.y - min.y + 0.5f, max.y - p.y + 0.5f}),
                0.0f, 1.0f);
        },
        c);
}

void PlotCanvas::Disc(glm::vec2 centre, float radius, Rgba c) {
    Cover(
        centre - radius, centre + radius,
        [&](glm::vec2 p) { return std::clamp(radius + 0.5f - glm::distance(p, centre), 0.0f, 1.0f); }, c);
}

// The stroke is centred on the radius: radius 10 and width 2 give half coverage at distances 9 and
// 11, and none from 8.5 inward or 11.5 outward.
void PlotCanvas::Ring(glm::vec2 centre, float radius, float width, Rgba c) {
    Cover(
        centre - radius - width, centre + radius + width,
        [&](glm::vec2 p) {
            return std::clamp(width * 0.5f + 0.5f - std::abs(glm::distance(p, centre) - radius), 0.0f, 1.0f);
        },
        c);
}

void PlotCanvas::Line(glm::vec2 a, glm::vec2 b, float width, Rgba c) {
    const float half = width * 0.5f;
    Cover(
        glm::min(a, b) - half - 1.0f, glm::max(a, b) + half + 1.0f,
        [&](glm::vec2 p) {
            const glm::vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            // The nearest point of the segment, clamped to its ends, which makes the ends round. A
            // line of no length becomes a dot.
            const float u = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            return std::clamp(half + 0.5f - glm::distance(p, a + ab * u), 0.0f, 1.0f);
        },
        c);
}

void PlotCanvas::DashedLine(glm::vec2 a, glm::vec2 b, float width, float dash, Rgba c) {
    const float len = glm::distance(a, b);
    if (len <= 0.0f) return;
    const glm::vec2 dir = (b - a) / len;
    // Length 10 with dash 4 draws 0 to 4 and 8 to 10, the last dash cut at b. The dash must be
    // above zero or s never advances.
    for (float s = 0.0f; s < len; s += 2.0f * dash)
        Line(a + dir * s, a + dir * std::min(s + dash, len), width, c);
}

void PlotCanvas::Polygon(const std::vector<glm::vec2>& corners, Rgba c) {
    if (corners.size() < 3) return;
    glm::vec2 lo = corners[0], hi = corners[0];
    for (glm::vec2 p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The summed cross products of successive edges tell the turning order; sign then makes
    // distances positive inside for either order.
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
            // The smallest signed distance to any edge's line, which describes the inside only if
            // the polygon is convex. For the square (0,0), (4,0), (4,4), (0,4) the point (1,2)
            // gets 1, from the left edge.
            float inside = 1e9f;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const glm::vec2 a = corners[i];
                const glm::vec2 e = corners[(i + 1) % corners.size()] - a;
                const float len = glm::length(e);
                // A repeated corner gives an edge with no direction, and dividing by its length
                // would fail.
                if (len <= 0.0f) continue;
                inside = std::min(inside, sign * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len);
            }
            return std::clamp(inside + 0.5f, 0.0f, 1.0f);
        },
        c);
}

void PlotCanvas::Text(glm::vec2 at, const std::string& text, Rgba c, float scale) {
    std::string copy = text;
    // Room for 16 quads a character, at four 16-byte vertices each. The text is copied because stb
    // takes a non-const pointer.
    std::vector<char> buffer(copy.size() * 1024 + 64);
    const int quads =
        stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    // Must match the 16-byte vertex layout that stb writes; its colour bytes are not used here.
    struct Vertex {
        float x, y, z;
        unsigned char rgba[4];
    };
    const auto* v = reinterpret_cast<const Vertex*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
        // Vertices 0 and 2 are opposite corners, enough to fill the quad as a rectangle.
        const Vertex& a = v[static_cast<std::ptrdiff_t>(q) * 4];
        const Vertex& b = v[static_cast<std::ptrdiff_t>(q) * 4 + 2];
        FillRect(at + glm::vec2(a.x, a.y) * scale, at + glm::vec2(b.x, b.y) * scale, c);
    }
}
