// Level progression reports to the game-analytics service, and the level name they carry. The name
// counts levels across repeated passes through the level table: "level" and the count, zero-padded
// to at least three digits.
#pragma once

#include <string>

#include "engine/core/Component.h"

class GameAnalyticsHelper : public engine::Component {
public:
    /// Initialises the analytics service and makes the scene object "GameAnalyticsHelper" that
    /// carries this component for the whole run. Called once at start-up.
    static void Init();
    /// The current level's name: the level number plus the completed passes times the table size,
    /// less 1000 ("level001", "level010", "level102").
    static std::string GetLeveId();
    /// Reports the current level as started.
    static void LevelStart();
    /// Reports the current level as completed (IsWin) or failed.
    static void LevelEnd(bool IsWin);

protected:
    void OnCreated() override;
};
