#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The in-out forms run the in curve on the first half and its mirror on the second. Written as
// 1 - f(1 - t) the second half ends at exactly 1.
float InOut(float (*in)(float), float t) {
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float Quadratic(float t) {
    return t * t;
}
float Cubic(float t) {
    return t * t * t;
}
float Quartic(float t) {
    return (t * t) * (t * t);
}
float Sine(float t) {
    // Pinned at 1: the cosine of the float nearest pi/2 is not exactly 0.
    return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * std::numbers::pi_v<float> * 0.5f);
}

}  // namespace

float ApplyEase(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadraticIn:
            return Quadratic(t);
        case Ease::QuadraticOut:
            return 1.0f - Quadratic(1.0f - t);
        case Ease::QuadraticInOut:
            return InOut(Quadratic, t);
        case Ease::CubicIn:
            return Cubic(t);
        case Ease::CubicOut:
            return 1.0f - Cubic(1.0f - t);
        case Ease::CubicInOut:
            return InOut(Cubic, t);
        case Ease::QuarticIn:
            return Quartic(t);
        case Ease::QuarticOut:
            return 1.0f - Quartic(1.0f - t);
        case Ease::QuarticInOut:
            return InOut(Quartic, t);
        case Ease::SineIn:
            return Sine(t);
        case Ease::SineOut:
            return 1.0f - Sine(1.0f - t);
        case Ease::SineInOut:
            return InOut(Sine, t);
    }
    return t;
}

}  // namespace engine
