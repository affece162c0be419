// What an animator plays: integer parameters with their starting values, named states (each with a
// clip, or none for a state that leaves the nodes alone), and transitions that an integer parameter's
// value picks.
//
// A transition goes to its state while its parameter equals its value, from the state it names or,
// with none named, from any state but its own target. Transitions are tried in their order, at most
// one a step.
//
// Data asset format:
//   { "kind": "AnimatorController",
//     "parameters": { "type": 0 },
//     "defaultState": "ski",              (optional: the first state)
//     "states": [ { "name": "ski", "clip": "Animations/People/ski", "speed": 1 },
//                 { "name": "open", "clip": { <an inline clip, as in AnimationClip.h> } },
//                 { "name": "idle" } ],
//     "transitions": [ { "from": "ski", "to": "jump", "parameter": "type", "equals": 1 } ] }
// "from" is optional; "speed" (1) scales the state's clock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  ///< none: the state poses nothing
    float speed = 1.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  ///< state index, or kAnyState
    int to = 0;            ///< state index
    int parameter = 0;     ///< index into the controller's parameters
    int equals = 0;
};

struct AnimatorController {
    std::vector<std::pair<std::string, int>> parameters;  ///< names with their starting values
    std::vector<AnimatorState> states;                    ///< at least one
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    /// The index of the state with this name, or -1.
    int FindState(std::string_view name) const;
};

}  // namespace engine
