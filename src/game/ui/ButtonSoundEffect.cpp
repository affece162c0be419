/*
 * Links a button's clicks to a sound effect. The first frame looks up the button and subscribes to
 * it, each click reaches PlayClick through a reference that is checked first, and destruction
 * unsubscribes.
 */
#include "game/ui/ButtonSoundEffect.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/sound/Common.h"
#include "game/sound/Voice.h"

void ButtonSoundEffect::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("effecttype", type);
}

void ButtonSoundEffect::OnFirstFrame() {
    engine::Button* button = Owner().GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("ButtonSoundEffect on " + Owner().Name() +
                             ": no Button on its object, no click sound");
        return;
    }
    // No owner on the listener, for the reason given in ButtonSound: the click that closes a view
    // still sounds.
    engine::Ref<ButtonSoundEffect> self(this);
    // Kept together with the listener id, because OnDestroyed needs both to unsubscribe.
    m_button.Reset(button);
    m_listener = button->Clicked().Listen([self] {
        if (ButtonSoundEffect* sound = self.Get()) sound->PlayClick();
    });
}

void ButtonSoundEffect::OnDestroyed() {
    if (engine::Button* button = m_button.Get()) button->Clicked().Unlisten(m_listener);
}

void ButtonSoundEffect::PlayClick() {
    // Both conditions are read at click time, so changing either needs no new listener.
    if (Voice::GetVoice() && type == ButtonType::Nomal) Common::PlaySoundEffect("Common:button");
}
