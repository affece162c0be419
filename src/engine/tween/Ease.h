// Ease curves: how a tween spends its time between its start and end values. Each maps the linear
// progress t in [0, 1] to eased progress, with exactly 0 at t = 0 and exactly 1 at t = 1, so a tween's
// first and last steps land on its start and end values whatever curve it uses.
#pragma once

namespace engine {

enum class Ease {
    Linear,          ///< constant speed
    QuadraticIn,     ///< t^2: slow start
    QuadraticOut,    ///< 1 - (1 - t)^2: slow arrival
    QuadraticInOut,  ///< slow start and arrival, fastest at the middle
    CubicIn,         ///< t^3
    CubicOut,        ///< 1 - (1 - t)^3
    CubicInOut,
    QuarticIn,   ///< t^4
    QuarticOut,  ///< 1 - (1 - t)^4: a fast start that settles gently
    QuarticInOut,
    SineIn,  ///< a quarter sine wave
    SineOut,
    SineInOut,
};

/// The ease of a tween whose definition names none: QuadraticOut. A tween that settles into its end
/// value (a label bouncing back to its size, a panel sliding in) reads best with a slow arrival, and a
/// quadratic one is gentle enough not to look sluggish at short durations.
inline constexpr Ease kDefaultEase = Ease::QuadraticOut;

/// Eased progress for linear progress t; t is clamped to [0, 1].
float ApplyEase(Ease ease, float t);

}  // namespace engine
