// The click sound of an interface button, toggle or close button. The component sits on the widget's
// own object in the interface template and, on its first frame, adds one listener to that widget's
// event; the widget's other listeners (a view's start, replay or next handler) are left alone and
// run as before, in the order they were added.
//
// A click plays "Common:button" (a toggle only when it turns on), a close button "Common:close",
// while the sound switch is on. The sound is heard even when an earlier listener of the same click
// closes the view that holds the button: closing is deferred to the end of the frame.
//
// Content fields: "buttontype" (0 Button, 1 Toggle, 2 Close; default 0), "muscitype" (0 Normal;
// default 0).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class ButtonSound : public engine::Component {
public:
    /// Which widget of its object it listens to, and which sound a click makes.
    enum class ButtonType { Button = 0, Toggle = 1, Close = 2 };
    /// The sound group; only Normal plays.
    enum class MusciType { Normal = 0 };

    ButtonType buttontype = ButtonType::Button;
    MusciType muscitype = MusciType::Normal;

    /// Plays "Common:button" while the sound switch is on and the group is Normal.
    void PlayMusic();
    /// Plays "Common:close" while the sound switch is on and the group is Normal.
    void PlayCloseSFX();

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    /// Adds the listener to the button (Button, Close) or toggle (Toggle) of its own object. Without
    /// that widget, or with a type it doesn't know, it warns and stays silent.
    void OnFirstFrame() override;
    /// Takes its listener off the widget when the widget outlives it.
    void OnDestroyed() override;

private:
    // The widget listened to: a button for Button and Close, a toggle for Toggle.
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Toggle> m_toggle;
    engine::ListenerId m_listener = 0;
};
