// Where spatial sounds are heard from. Put one on the camera's object or the player's; when several
// are active, the one enabled earliest is used (AudioSystem::ActiveListener). Without any, spatial
// sources are silent and the others play as usual. The global volume is the audio system's
// ListenerVolume, whether or not a listener exists.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class SoundListener final : public Component {
protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    AudioSystem* m_system = nullptr;  // while active and enabled
};

}  // namespace engine
