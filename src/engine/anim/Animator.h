// Plays a controller's states on the nodes below its object: integer parameters pick states through
// the controller's transitions, and PlayState jumps to a state by name.
//
// Stepping (AnimationSystem, in Phase::Followers: after tweens and path followers have moved things,
// before the after-every-frame hooks and the visibility pass read placements), on game time times the
// animator's speed and the state's speed, while the component is active and enabled:
// 1. the first transition that applies moves to its state;
// 2. the state's clock advances, except in the step in which the state was entered: a state shows its
//    first pose in the frame it is entered;
// 3. the state's clip poses its nodes. A looping clip poses them every step; a clip played once poses
//    them until it reaches its end, holds its last pose there and then leaves the nodes alone, as does
//    a state without a clip, until a parameter changes or a state is played.
// An animator on an inactive object waits where it was and goes on when it is active again. Nodes are
// looked up by path when a state is entered; a path that names no node is skipped.
//
// Content fields: "controller" (an AnimatorController resource path, or ""), "speed" (1).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class AnimationSystem;

class Animator final : public Component {
public:
    Animator() = default;

    /// Plays the controller asset at a resource path ("" for none): its parameters start from their
    /// values in the asset and its default state is entered from the start.
    void SetController(std::string_view resourcePath);
    /// The same for a controller made in code (none for none).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }
    /// Where the controller came from; empty for one made in code.
    const std::string& ControllerPath() const { return m_controllerPath; }

    /// Sets an integer parameter; a name the controller does not declare is added (no transition
    /// reads it). The transitions see the value at the next step.
    void SetInt(std::string_view name, int value);
    /// The parameter's value; 0 for a name never declared or set.
    int GetInt(std::string_view name) const;

    /// Enters the named state from its start, also when it is the current one. False, with a warning
    /// in the log, when the controller has no state of that name (nothing changes then).
    bool PlayState(std::string_view name);
    /// The current state's name; empty without a controller.
    std::string_view CurrentState() const;
    /// Seconds the current state has run, on its own clock (held at the clip's length once a clip
    /// played once has ended).
    float StateTime() const { return m_time; }
    /// True once the current state's clip, played once, has reached its end (and for a state without
    /// a clip).
    bool IsStateDone() const;

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    friend class AnimationSystem;

    std::shared_ptr<const AnimatorController> m_controller;
    std::string m_controllerPath;
    std::vector<std::pair<std::string, int>> m_parameters;  // the controller's first, in its order
    std::vector<Ref<GameObject>> m_targets;                 // one per track of the current clip
    int m_state = -1;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    bool m_awake = false;    // has work to do at the next step
    bool m_entered = false;  // the state was entered since the last step
    bool m_bound = false;    // m_targets belong to the current state
    AnimationSystem* m_system = nullptr;
    std::size_t m_slot = 0;
    bool m_listed = false;  // in the system's list of awake animators

    /// Has work at the next step: joins the system's awake list.
    void Wake();
    void Enter(int state);
    void Bind();
    /// One step of dt seconds of game time; called by the system.
    void Step(float dt);
};

}  // namespace engine
