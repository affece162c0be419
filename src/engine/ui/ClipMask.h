// A rectangular mask: what lies below its object shows, and catches the pointer, only inside the
// mask object's rectangle. Masks nest: a point must be inside every mask at or above an element.
//
// A mask works while it is enabled and on an active object; one on an object without a UiRect clips
// nothing. The clipping is by screen rectangle: for the canvases of this game, which face their camera
// square on, that is exact.
//
// Content fields: none (the rectangle is the object's UiRect).
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiSpace.h"

namespace engine {

class GameObject;
class UiRect;

class ClipMask final : public Component {
public:
    ClipMask() = default;

    /// Whether it clips now (enabled, on an active object, with a rect).
    bool Clips() const;
    /// Whether a screen point lies inside this mask's rectangle (true when it does not clip).
    bool Passes(glm::vec2 screen) const;
};

/// Whether a screen point shows through every mask at or above element.
bool IsVisibleThroughMasks(const GameObject& element, glm::vec2 screen);
/// The part of the rect's screen bounds that shows through every mask at or above it; none when the
/// masks hide all of it.
std::optional<ScreenRect> VisibleScreenRect(const UiRect& rect);

}  // namespace engine
