// The clocks of one frame. Game (scaled) time follows the time scale; real (unscaled) time does not.
// Headless runs advance both by a fixed step of 1/60 s per frame, so runs repeat exactly.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0.0f;          ///< scaled seconds since the previous frame
    float unscaledDeltaTime = 0.0f;  ///< real seconds since the previous frame
    double time = 0.0;               ///< scaled seconds since start, up to and including this frame's step
    double unscaledTime = 0.0;       ///< real seconds since start, up to and including this frame's step
    std::uint64_t frameCount = 0;    ///< frames begun so far; the first frame is 1
    float timeScale = 1.0f;

    double Now(bool unscaled) const { return unscaled ? unscaledTime : time; }
    float Delta(bool unscaled) const { return unscaled ? unscaledDeltaTime : deltaTime; }
};

/// The fixed step of headless runs and of the windowed loop's game clock.
inline constexpr double kFixedStep = 1.0 / 60.0;

}  // namespace engine
