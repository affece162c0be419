// What a run's summary reports, counted where it happens: the summary needs no trace, so a run
// without --trace builds none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/ride/Map.h"

class RunStats {
public:
    /// A map was loaded (the first ride or a replay); a run of right passes ends with the old map.
    static void LevelLoaded();
    /// A rope was passed, in the runner's colour (or in fever) when right.
    static void Pass(bool right);
    static void DiamondPicked();
    static void FeverStarted();
    /// The result screen was asked for in the current frame (counted from 0, like the trace).
    static void ResultScreen();
    /// The ride ended on this pipe for this cause ("end", "hit" or "dead"); running off the end of the
    /// pipe that ends farthest from the start finishes the level.
    static void RideEnded(std::string_view cause, Map::PipePlace place);

    static int Rides() { return s_rides; }
    static int PassesRight() { return s_passesRight; }
    static int PassesWrong() { return s_passesWrong; }
    static int ComboMax() { return s_comboMax; }
    static int DiamondsPicked() { return s_diamondsPicked; }
    static int Fevers() { return s_fevers; }
    /// The frame of the first result screen, or none.
    static std::optional<std::uint64_t> ResultFrame() { return s_resultFrame; }
    static std::uint64_t LastResultFrame() { return s_lastResultFrame; }
    static int ResultScreens() { return s_resultScreens; }
    static bool Finished() { return s_finished; }

    static void ResetStatics();

private:
    static inline int s_rides = 0;
    static inline int s_passesRight = 0;
    static inline int s_passesWrong = 0;
    static inline int s_combo = 0;
    static inline int s_comboMax = 0;
    static inline int s_diamondsPicked = 0;
    static inline int s_fevers = 0;
    static inline std::optional<std::uint64_t> s_resultFrame;
    static inline std::uint64_t s_lastResultFrame = 0;
    static inline int s_resultScreens = 0;
    static inline bool s_finished = false;
};
