/*
 * Registers the listener with the world's AudioSystem while it is enabled, keeping the pointer so
 * disabling can undo it.
 */
#include "engine/audio/SoundListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void SoundListener::OnEnabled() {
    m_system = &GetWorld().Service<AudioSystem>();
    m_system->AddListener(*this);
}

void SoundListener::OnDisabled() {
    if (m_system) m_system->RemoveListener(*this);
    m_system = nullptr;
}

}  // namespace engine
