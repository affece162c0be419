/*
 * Ties the two sound component classes to the names the registry knows them by.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<SoundSource>("SoundSource");
    registry.Register<SoundListener>("SoundListener");
}

}  // namespace engine
