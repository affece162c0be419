// The level flow: which level is played, and the exchange of its map object. A level is one map
// object made from "Prefab/Map/map" + the level table's map number; replaying or moving on destroys
// it and makes a fresh one. The game scene itself is never reloaded.
#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/app/LevelTemplate.h"

class GameManger {
public:
    GameManger() = delete;

    /// Chooses the level from the saved progress, then loads it. Called once, on the game scene's
    /// first frame.
    static void Init();
    /// Looks up the level's row and makes the HUD and the diamond fly effect (unless they exist).
    static void InitLevel();
    /// InitLevel, reports the level start, then replaces the map object with a fresh one. A level
    /// without a row or a map template without a file is not loaded: the current map, row and HUD
    /// stay, nothing is reported and a warning goes to the game log.
    static void LoadLevel();
    /// Moves to the next level, from the last one back to the first, and loads it.
    static void NextLevel();
    /// Loads the same level again.
    static void Replay();

    static void ResetStatics();

    /// The level number being played (1001 and up).
    static inline std::int32_t LevelId = 1001;
    /// The last level number: 1000 plus the number of rows of the level table, once Init has run.
    static inline std::int32_t MaxLevelId = 1005;
    /// The level table row of LevelId; none before InitLevel and for a number without a row.
    static inline const LevelTemplate* levelTmp = nullptr;
    /// The current map object.
    static inline engine::Ref<engine::GameObject> level;

    static constexpr std::int32_t kFirstLevelId = 1001;

    /// A level number to play instead of the one the saved progress names, for this run only (the
    /// command line's --level); 0 for none. With it, Init neither reads nor writes the progress.
    static inline std::int32_t StartLevelOverride = 0;
};
