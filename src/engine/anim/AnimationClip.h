// A keyframed clip: tracks that move nodes below an animator's object over time. Each track drives one
// property of one node, found by a path of child names from the animator's object ("" is the object
// itself): its local position, its local rotation as Euler angles in degrees (in the order Transform
// uses, so a track may turn through more than a half turn), or its local scale. Between keys the value
// runs linearly; before the first key it is the first key's, after the last the last key's.
//
// A clip plays once (and then holds its last pose) or loops (time wraps to 0 at its length). Its
// length is given, or else the time of its last key.
//
// Data asset format (also the form of a clip written inline in a controller, without "kind"):
//   { "kind": "AnimationClip", "loop": false, "length": 0.5,
//     "tracks": [ { "path": "Left", "property": "rotation",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, -80, 0] } ] } ]
//                   }
// "property" is "position", "rotation" or "scale" (a scale value may be one number); key times are
// seconds, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class AnimatedProperty : std::uint8_t { Position, Rotation, Scale };

struct ClipKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct ClipTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<ClipKey> keys;  ///< at least one, in time order

    /// The value at time t of the clip (seconds), interpolated linearly between keys.
    glm::vec3 Sample(float t) const;
};

struct AnimationClip {
    bool loop = false;
    float length = 0.0f;  ///< seconds; 0 for a clip that is one pose
    std::vector<ClipTrack> tracks;

    /// The clip time shown `elapsed` seconds after the start: wrapped for a loop, held at the length
    /// for a clip played once.
    float ClipTime(float elapsed) const;
    /// The time of the last key over all tracks.
    float LastKeyTime() const;
};

}  // namespace engine
