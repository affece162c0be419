/*
 * Plays a controller's states on the nodes below the animator's object. SetController copies the
 * parameters and enters the default state; SetInt and PlayState change a parameter or the state
 * and wake the animator. Each Step, called by the AnimationSystem, then takes at most one
 * transition, advances the time, samples the clip's tracks and decides whether to stay awake.
 * Without a system, waking only sets m_awake, which AnimationSystem::Add picks up later.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void Animator::SetController(std::string_view resourcePath) {
    std::shared_ptr<const AnimatorController> controller;
    if (!resourcePath.empty()) {
        // Called as content reads the fields, before the animator joins an object and has a world.
        if (AnimationLibrary* library = AnimationLibrary::Current())
            controller = library->Controller(resourcePath);
    }
    SetController(std::move(controller));
    // Set last, as the other overload clears it. The path is kept even if nothing loaded.
    m_controllerPath = std::string(resourcePath);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_controllerPath.clear();
    m_targets.clear();
    m_bound = false;
    m_state = -1;
    m_time = 0.0f;
    m_awake = false;
    if (!m_controller) {
        m_parameters.clear();
        return;
    }
    // Each animator has its own values. Transitions refer to parameters by index, so SetInt may
    // only append to this copy, never reorder it.
    m_parameters = m_controller->parameters;
    // Room for the nodes of the state with the most tracks: entering a state while playing allocates
    // nothing.
    std::size_t most = 0;
    for (const AnimatorState& state : m_controller->states) {
        if (state.clip) most = std::max(most, state.clip->tracks.size());
    }
    m_targets.reserve(most);
    Enter(m_controller->defaultState);
}

void Animator::SetInt(std::string_view name, int value) {
    for (auto& [key, current] : m_parameters) {
        if (key != name) continue;
        if (current != value) Wake();
        current = value;
        return;
    }
    m_parameters.emplace_back(std::string(name), value);
    Wake();
}

int Animator::GetInt(std::string_view name) const {
    for (const auto& [key, value] : m_parameters) {
        if (key == name) return value;
    }
    return 0;
}

bool Animator::PlayState(std::string_view name) {
    int index = m_controller ? m_controller->FindState(name) : -1;
    if (index < 0) {
        Log::Warning("Animator on \"" + Owner().Name() + "\": no state named \"" + std::string(name) + "\"" +
                     (m_controller ? "" : " (it has no controller)"));
        return false;
    }
    Enter(index);
    return true;
}

// The view points into the controller and must not be used after that is released.
std::string_view Animator::CurrentState() const {
    if (!m_controller || m_state < 0) return {};
    return m_controller->states[static_cast<std::size_t>(m_state)].name;
}

// A clip of length 0 counts as done as soon as its state is entered, before its pose has been
// applied.
bool Animator::IsStateDone() const {
    if (!m_controller || m_state < 0) return true;
    const AnimationClip* clip = m_controller->states[static_cast<std::size_t>(m_state)].clip.get();
    if (!clip) return true;
    if (clip->loop && clip->length > 0.0f) return false;
    return m_time >= clip->length;
}

void Animator::VisitFields(FieldVisitor& v) {
    // Compared through a copy, since SetController restarts the animator; a visitor that leaves
    // the path alone must not cause that.
    std::string path = m_controllerPath;
    v.Field("controller", path);
    if (path != m_controllerPath) SetController(path);
    v.Field("speed", m_speed);
}

void Animator::OnCreated() {
    if (AnimationSystem* system = AnimationSystem::For(*this)) system->Add(*this);
}

void Animator::OnDestroyed() {
    if (m_system) m_system->Remove(*this);
}

void Animator::Enter(int state) {
    m_state = state;
    m_time = 0.0f;
    m_entered = true;
    m_bound = false;
    Wake();
}

void Animator::Wake() {
    m_awake = true;
    if (m_system) m_system->Wake(*this);
}

// Needs a state with a clip. Nodes are looked up once per entry, so one added later is found only
// when the state is entered again.
void Animator::Bind() {
    const AnimationClip& clip = *m_controller->states[static_cast<std::size_t>(m_state)].clip;
    m_targets.assign(clip.tracks.size(), Ref<GameObject>());
    for (std::size_t i = 0; i < clip.tracks.size(); ++i)
        m_targets[i].Reset(Owner().FindPath(clip.tracks[i].path));
    m_bound = true;
}

void Animator::Step(float dt) {
    if (!m_controller || m_state < 0) {
        m_awake = false;
        return;
    }
    bool moved = false;
    for (const AnimatorTransition& t : m_controller->transitions) {
        // Skipping transitions to the current state keeps an any-state one from restarting it on
        // each step while its parameter matches. The first match in list order wins.
        if (t.to == m_state || (t.from != AnimatorTransition::kAnyState && t.from != m_state)) continue;
        if (t.parameter < 0 || static_cast<std::size_t>(t.parameter) >= m_parameters.size()) continue;
        if (m_parameters[static_cast<std::size_t>(t.parameter)].second != t.equals) continue;
        Enter(t.to);
        moved = true;
        break;
    }
    const AnimatorState& state = m_controller->states[static_cast<std::size_t>(m_state)];
    // The first step after entering shows time 0 instead of running dt ahead.
    if (m_entered) {
        m_entered = false;
    } else {
        m_time += dt * m_speed * state.speed;
    }
    // A state entered by a transition stays awake one more step, so transitions out of it are tried.
    const AnimationClip* clip = state.clip.get();
    if (!clip) {
        m_awake = moved;
        return;
    }
    // A looping clip of length 0 is a single pose and comes to rest too. With length 0.5, a step
    // from 0.49 by 0.02 gives 0.51, which is set back to 0.5, so the last pose is applied exactly
    // before the animator rests.
    bool done = (!clip->loop || clip->length <= 0.0f) && m_time >= clip->length;
    if (done) m_time = clip->length;
    if (!m_bound) Bind();
    const float at = clip->ClipTime(m_time);
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
        GameObject* node = m_targets[i].Get();
        if (!node) continue;
        const ClipTrack& track = clip->tracks[i];
        glm::vec3 value = track.Sample(at);
        Transform& transform = node->GetTransform();
        switch (track.property) {
            case AnimatedProperty::Position:
                transform.SetLocalPosition(value);
                break;
            case AnimatedProperty::Rotation:
                transform.SetLocalRotation(Transform::FromEuler(value));
                break;
            case AnimatedProperty::Scale:
                transform.SetLocalScale(value);
                break;
        }
    }
    m_awake = moved || !done;
}

}  // namespace engine
