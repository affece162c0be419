/*
 * Turns elapsed seconds into a clip time, and a clip time into a track's interpolated value.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec3 ClipTrack::Sample(float t) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The clamps above leave t strictly inside the keys, so both neighbours exist. With y 0 at 0 s
    // and -80 at 0.5 s, t = 0.125 gives f = 0.25 and y = -20.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipKey& k) { return x < k.time; });
    const ClipKey& b = *next;
    const ClipKey& a = *(next - 1);
    float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

float AnimationClip::ClipTime(float elapsed) const {
    if (elapsed <= 0.0f) return 0.0f;
    if (!loop || length <= 0.0f) return std::min(elapsed, length);
    return std::fmod(elapsed, length);
}

float AnimationClip::LastKeyTime() const {
    float last = 0.0f;
    for (const ClipTrack& track : tracks) {
        if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
    }
    return last;
}

}  // namespace engine
