// Conversions between screen pixels and the local space of an interface rectangle.
//
// Screen points are pixels from the bottom-left corner, y up (as Input and Camera give them). An
// element's local space is its Transform's, which for a UiRect is the rect's space (origin at the
// pivot, canvas units). The camera is the one the element's canvas is drawn through (see
// Canvas::CameraFor), or nullptr for a canvas drawn straight onto the screen, whose world units are
// pixels.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Transform;
class UiRect;

/// An axis-aligned rectangle on the screen, pixels.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    /// Edges count as inside.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    /// The overlap of the two, or none when they do not meet (touching edges meet).
    std::optional<ScreenRect> Intersect(const ScreenRect& other) const;
};

/// The point of the element's plane (its local z = 0) that shows at the screen point, in the element's
/// local x and y; none when the line of sight runs along that plane or meets it behind the camera.
std::optional<glm::vec2> ScreenToRectLocal(const Transform& element, glm::vec2 screen, const Camera* camera);
/// The same through the camera of the rect's own canvas.
std::optional<glm::vec2> ScreenToRectLocal(const UiRect& rect, glm::vec2 screen);

/// The screen pixel where a point of the element's plane (local x, y; z = 0) shows.
glm::vec2 RectLocalToScreen(const Transform& element, glm::vec2 local, const Camera* camera);
/// The same through the camera of the rect's own canvas.
glm::vec2 RectLocalToScreen(const UiRect& rect, glm::vec2 local);

/// The screen bounds of the rect's four corners through the camera of its canvas.
ScreenRect ScreenRectOf(const UiRect& rect);

}  // namespace engine
