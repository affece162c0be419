// A small raster with the few shapes a level plot needs: antialiased rectangles, discs, rings, lines,
// dashes, convex polygons and stb's easy-font text, blended over a background, with a clip rectangle.
// Coordinates are pixels from the top-left corner, a pixel's centre at +0.5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

/// A colour in 8-bit channels; a blends the shape over what is there.
struct Rgba {
    std::uint8_t r, g, b, a;
};

class PlotCanvas {
public:
    /// A width x height raster (pixels) filled with background.
    PlotCanvas(int width, int height, Rgba background);

    /// Shapes only touch pixels inside [min, max) from now on (kept inside the raster).
    void SetClip(glm::ivec2 min, glm::ivec2 max);
    /// The clip is the whole raster again.
    void ResetClip();

    void FillRect(glm::vec2 min, glm::vec2 max, Rgba c);
    void Disc(glm::vec2 centre, float radius, Rgba c);
    /// A circle's outline `width` pixels wide.
    void Ring(glm::vec2 centre, float radius, float width, Rgba c);
    void Line(glm::vec2 a, glm::vec2 b, float width, Rgba c);
    /// Dashes `dash` pixels long with gaps of the same length, from a.
    void DashedLine(glm::vec2 a, glm::vec2 b, float width, float dash, Rgba c);
    /// A convex polygon, corners in either turning order.
    void Polygon(const std::vector<glm::vec2>& corners, Rgba c);
    /// Text with its top-left corner at `at`, each font pixel `scale` pixels.
    void Text(glm::vec2 at, const std::string& text, Rgba c, float scale = 1.0f);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    /// Rows of RGBA bytes, top row first, Width() * 4 bytes a row.
    const std::uint8_t* Pixels() const { return m_pixels.data(); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    glm::ivec2 m_clipMin{0}, m_clipMax{0};

    // Blends c over every pixel of the box by the coverage that `cover` gives at its centre.
    template <typename Coverage>
    void Cover(glm::vec2 min, glm::vec2 max, Coverage&& cover, Rgba c);
};
