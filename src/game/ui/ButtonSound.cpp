#include "game/ui/ButtonSound.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/sound/Common.h"
#include "game/sound/Voice.h"

void ButtonSound::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("buttontype", buttontype);
    visitor.Field("muscitype", muscitype);
}

void ButtonSound::PlayMusic() {
    if (Voice::GetVoice() && muscitype == MusciType::Normal) Common::PlaySoundEffect("Common:button");
}

void ButtonSound::PlayCloseSFX() {
    if (Voice::GetVoice() && muscitype == MusciType::Normal) Common::PlaySoundEffect("Common:close");
}

void ButtonSound::OnFirstFrame() {
    // The listener has no owner: an owned listener is dropped as soon as its owner is asked to be
    // destroyed, and a replay handler that runs first and closes the result screen would then silence
    // its own button. The Ref answers none only once this component is really gone.
    engine::Ref<ButtonSound> self(this);
    const std::string& name = Owner().Name();
    switch (buttontype) {
        case ButtonType::Button:
        case ButtonType::Close: {
            engine::Button* button = Owner().GetComponent<engine::Button>();
            if (!button) {
                engine::Log::Warning("ButtonSound on " + name + ": no Button on its object, no click sound");
                return;
            }
            bool close = buttontype == ButtonType::Close;
            m_button.Reset(button);
            m_listener = button->Clicked().Listen([self, close] {
                ButtonSound* sound = self.Get();
                if (!sound) return;
                if (close) {
                    sound->PlayCloseSFX();
                } else {
                    sound->PlayMusic();
                }
            });
            return;
        }
        case ButtonType::Toggle: {
            engine::Toggle* toggle = Owner().GetComponent<engine::Toggle>();
            if (!toggle) {
                engine::Log::Warning("ButtonSound on " + name + ": no Toggle on its object, no click sound");
                return;
            }
            m_toggle.Reset(toggle);
            m_listener = toggle->Changed().Listen([self](bool on) {
                ButtonSound* sound = self.Get();
                if (sound && on) sound->PlayMusic();  // turning it off makes no sound
            });
            return;
        }
    }
    engine::Log::Warning("ButtonSound on " + name + ": unknown buttontype " +
                         std::to_string(static_cast<int>(buttontype)) + ", no click sound");
}

void ButtonSound::OnDestroyed() {
    if (engine::Button* button = m_button.Get()) button->Clicked().Unlisten(m_listener);
    if (engine::Toggle* toggle = m_toggle.Get()) toggle->Changed().Unlisten(m_listener);
}
