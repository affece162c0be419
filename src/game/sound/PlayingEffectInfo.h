// What the sound player keeps of one effect source: the source, when it last started, whether it is
// one of the sources kept for the whole run, the id it is filed under, and whether it is paused.
#pragma once

#include <cstdint>

#include "engine/audio/SoundSource.h"
#include "engine/core/Object.h"

struct PlayingEffectInfo {
    /// The source that plays the effect; a component on the player's object.
    engine::Ref<engine::SoundSource> Source;
    /// Real seconds since the application started, at the effect's last start.
    float StartTime = 0.0f;
    /// True for the (at most two) sources that stay when their effect finishes or is stopped.
    bool IsInPool = false;
    /// The id the record is filed under.
    std::int32_t KeyEffectId = -1;
    /// Set while the effect is paused through the player.
    bool IsPause = false;
};
