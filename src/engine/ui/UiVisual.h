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
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }
    float Alpha() const { return m_color.w; }
    void SetAlpha(float alpha) { m_color.w = alpha; }
    /// Whether it catches the pointer (see the header comment).
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool catches) { m_raycastTarget = catches; }

    /// The rect this visual fills, or nullptr.
    UiRect* Rect() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    explicit UiVisual(bool catchesPointer) : m_raycastTarget(catchesPointer) {}

private:
    glm::vec4 m_color{1.0f};
    bool m_raycastTarget = true;
};

/// Fades the visual's alpha from what it is now to `to` over `seconds`, through the tween manager's
/// property tween (so ids, kills, eases and time bases work as for any tween); the tween dies with the
/// visual.
TweenHandle FadeAlpha(UiVisual& visual, float to, float seconds, TweenDef def = {});

}  // namespace engine
