// The interface pass: flat images and text drawn over the 3D picture, after it, in screen pixels
// (origin at the bottom-left corner, y up, the runtime's screen size: the same pixels as Input and
// Camera). Whoever owns an interface (the canvas layer) implements an OverlayPass and adds it to the
// render backend; each drawn frame the backend calls the passes in the order they were added, and the
// painter draws what they ask for at once, later calls over earlier ones.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace engine {

/// A rectangle of colour or of an image, turned about its centre.
struct OverlayQuad {
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};  ///< pixels
    /// Counter-clockwise turn about the centre, degrees.
    float rotation = 0.0f;
    /// rgba; tints the image, or is the colour of a plain rectangle.
    glm::vec4 color{1.0f};
    /// An image by resource path (a PNG below the assets root, given without its extension); empty, or
    /// an image that can't be found, draws plain colour.
    std::string_view image;
    /// The part of the image shown: u0, v0, u1, v1 with v up (0, 0, 1, 1 is all of it).
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

enum class TextAlign { Left, Center, Right };

/// One line of text (no wrapping).
struct OverlayText {
    std::string_view text;  ///< UTF-8
    /// Where the line sits: its vertical middle at position.y; its left end, middle or right end at
    /// position.x as align says.
    glm::vec2 position{0.0f};
    /// Line height, pixels.
    float size = 32.0f;
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    /// The screen size the pixels above refer to.
    virtual glm::vec2 ScreenSize() const = 0;
    virtual void Quad(const OverlayQuad& quad) = 0;
    virtual void Text(const OverlayText& text) = 0;
    /// Width and height in pixels that the text would take; zero when no font is available.
    virtual glm::vec2 MeasureText(std::string_view text, float size, bool bold) = 0;
    /// Draws only inside the rectangle (lower-left corner min, upper-right corner max) until the
    /// matching PopClip; nested clips keep what lies inside all of them.
    virtual void PushClip(glm::vec2 min, glm::vec2 max) = 0;
    virtual void PopClip() = 0;
};

class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    /// Draws this pass's part of the interface for the frame being drawn.
    virtual void Paint(OverlayPainter& painter) = 0;
};

}  // namespace engine
