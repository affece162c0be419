// What an interface object shows: the common part of images and text labels. A visual fills its
// object's UiRect; one without a rect shows nothing and catches nothing.
//
// The pointer: a visual with raycastTarget set, active and enabled, catches the pointer over its
// rectangle where the masks above it let it through (see UiSystem). Its colour's alpha does not matter:
// a fully transparent image still catches.
//
// Content fields (every visual): "color" (rgba, white), "raycastTarget" (true for images, false for
// labels).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

class UiRect;

class UiVisual : public Component {
public:
    ~UiVisual() override = default;

    /// rgba, each in 0..1.
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    float Alpha() const { return color.w; }
    void SetAlpha(float alpha) { color.w = alpha; }

    /// The rect this visual fills, or nullptr.
    UiRect* Rect() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    explicit UiVisual(bool catchesPointer) : raycastTarget(catchesPointer) {}
};

/// Fades the visual's alpha from what it is now to `to` over `seconds`, through the tween manager's
/// property tween (so ids, kills, eases and time bases work as for any tween); the tween dies with the
/// visual.
TweenHandle FadeAlpha(UiVisual& visual, float to, float seconds, TweenDef def = {});

}  // namespace engine
