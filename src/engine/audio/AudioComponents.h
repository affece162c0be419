#pragma once

#include "engine/content/Registry.h"

namespace engine {

/// Registers SoundSource and SoundListener under their own names.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
