// The player's saved values and the rule that records a won level.
#pragma once

#include <cstdint>

#include "game/app/DataHelp.h"

class UserData {
public:
    /// The level saved by the last FinishLevel (the one after the level won).
    static inline DataHelp LevelId{"LevelId", 1001};
    /// The highest level number ever passed to FinishLevel.
    static inline DataHelp PassMaxLevelId{"PassMaxLevelId", 0};
    /// How many times a level beyond the last one of the table was recorded: completed passes
    /// through the whole table.
    static inline DataHelp PassAllNum{"PassAllNum", 0};
    /// Diamonds collected.
    static inline DataHelp diamond{"diamond", 0};

    /// Records a won ride; level is the level after the one won. Up to three flushed writes.
    static void FinishLevel(std::int32_t level);
    /// True when level is at most the highest level recorded.
    static bool LevelIsPass(std::int32_t level);

    /// Drops every change listener (the values themselves live in the store).
    static void ResetStatics();
};
