/*
 * Works out what rectangular masks let through by walking from an element up its parents. Passes()
 * tests a point in the mask rect's local space, while VisibleScreenRect() intersects screen
 * bounds.
 */
#include "engine/ui/ClipMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

bool ClipMask::Clips() const {
    return IsActiveAndEnabled() && Owner().GetComponent<UiRect>() != nullptr;
}

bool ClipMask::Passes(glm::vec2 screen) const {
    if (!Clips()) return true;
    const UiRect& rect = *Owner().GetComponent<UiRect>();
    std::optional<glm::vec2> local = ScreenToRectLocal(rect, screen);
    // A point that cannot be mapped onto the rect counts as outside.
    return local && rect.Rect().Contains(*local);
}

bool IsVisibleThroughMasks(const GameObject& element, glm::vec2 screen) {
    for (const GameObject* at = &element; at; at = at->Parent()) {
        const ClipMask* mask = at->GetComponent<ClipMask>();
        if (mask && !mask->Passes(screen)) return false;
    }
    return true;
}

std::optional<ScreenRect> VisibleScreenRect(const UiRect& rect) {
    std::optional<ScreenRect> shown = ScreenRectOf(rect);
    // The walk stops once nothing is left. Bounds 0 to 100 under a mask from 60 to 200 leave 60 to
    // 100.
    for (const GameObject* at = &rect.Owner(); at && shown; at = at->Parent()) {
        const ClipMask* mask = at->GetComponent<ClipMask>();
        if (mask && mask->Clips()) shown = shown->Intersect(ScreenRectOf(*at->GetComponent<UiRect>()));
    }
    return shown;
}

}  // namespace engine
