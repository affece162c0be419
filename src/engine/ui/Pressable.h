// What the pointer can press: the common part of buttons and toggles.
//
// A press and a release reach the nearest pressable at or above the visual the pointer hits (see
// UiSystem): a button's image, or any visual inside it, stands for the button. A pressable that is not
// interactable still takes the press (the pointer does not fall through to what lies beneath) and does
// nothing with it.
//
// Content fields (every pressable): "interactable" (true).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Pressable : public Component {
public:
    ~Pressable() override = default;

    /// Whether it acts on a press it takes (see the header comment).
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }

    /// Whether it acts on the pointer now: interactable, enabled and on an active object that is not
    /// being destroyed.
    bool CanPress() const { return m_interactable && IsActiveAndEnabled() && !IsDestroying(); }

    void VisitFields(FieldVisitor& v) override;

protected:
    Pressable() = default;

    /// The pointer went down over it and came up over it again; called only when CanPress().
    virtual void Activate() = 0;

private:
    friend class UiSystem;

    bool m_interactable = true;
};

}  // namespace engine
