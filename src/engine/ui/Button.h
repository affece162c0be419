// A button: a click is a release of the pointer over the same button that took the press (UiSystem
// routes both). Pressing on one button and letting go over another clicks neither.
//
// Content fields: "interactable" (true).
#pragma once

#include "engine/ui/Pressable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button final : public Pressable {
public:
    Button() = default;

    /// Fired on each click; see UiEvent for the order of listeners.
    UiEvent<>& Clicked() { return m_clicked; }
    /// Clicks it from code, as the pointer would: fires Clicked when CanPress(), else does nothing.
    void Click();

protected:
    void Activate() override { m_clicked.Fire(); }

private:
    UiEvent<> m_clicked;
};

}  // namespace engine
