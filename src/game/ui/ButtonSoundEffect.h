// The click sound of a plain interface button: on its first frame it adds one listener to the button
// of its own object, and each click then plays "Common:button" while the sound switch is on. The
// button's other listeners are left alone; as with ButtonSound, the sound is heard even when an earlier
// listener of the same click closes the view.
//
// Content fields: "effecttype" (0 Nomal; default 0) for the member type: a component's "type" key in
// content already names its component type, so the field travels under this name.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Button;
}

class ButtonSoundEffect : public engine::Component {
public:
    /// The sound group; only Nomal plays.
    enum class ButtonType { Nomal = 0 };

    ButtonType type = ButtonType::Nomal;

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    /// Adds the click listener; without a button on its object it warns and stays silent.
    void OnFirstFrame() override;
    /// Takes its listener off the button when the button outlives it.
    void OnDestroyed() override;

private:
    /// What a click does: "Common:button" while the sound switch is on and the group is Nomal.
    void PlayClick();

    engine::Ref<engine::Button> m_button;
    engine::ListenerId m_listener = 0;
};
