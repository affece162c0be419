// Behaviour attached to a GameObject. The hooks below are the whole lifecycle; the engine calls them
// from World::Frame in a fixed order (documented there). Every hook has an empty default.
//
// Lifecycle of one component:
//   made -> OnCreated (at once if the object is active in the hierarchy, else at its first activation)
//        -> OnEnabled
//        -> OnFirstFrame (in the first frame after it was created, before any OnUpdate of it)
//        -> OnUpdate / OnAfterUpdate every frame while active and enabled
//        -> OnDisabled (deactivated, disabled, or about to be destroyed)
//        -> OnDestroyed (at the end of the frame in which it or its object was destroyed)
// Timed sequences and repeating timers started by a component die with it and are dropped when it
// is disabled or its object deactivated.
//
// Where a component is in that lifecycle is one Stage, moved only by the Mark functions below:
//
//   Made --OnCreated--> Created <--OnEnabled / OnDisabled--> Live
//                          |                                  |
//                          | OnFirstFrame                     | OnFirstFrame
//                          v                                  v
//                       Stopped <--OnDisabled / OnEnabled--> Running
//
//   Made     OnCreated has not run (its object has not been active in the hierarchy since the
//            component was attached, or the content that made it has not been awakened yet).
//   Created  OnCreated ran (or is running); not enabled (OnEnabled has not run, or OnDisabled ran
//            after it); not started.
//   Live     OnEnabled ran last; waiting for OnFirstFrame.
//   Running  OnFirstFrame ran, and OnEnabled ran last: the every-frame hooks run.
//   Stopped  OnFirstFrame ran, and OnDisabled ran last (disabled or deactivated since).
// The first frame goes by IsActiveAndEnabled, not by the stage: a created component it starts
// without OnEnabled having run becomes Stopped, and its next OnEnabled makes it Running. Being
// destroyed is not a stage: the destroying mark says it, whatever the stage.
//
// An engine component keeps its content fields private (`m_` members, each listed in VisitFields)
// behind a getter and a setter, never as public data: a setter can react to the change (hold room
// for more particles, rebuild a shape, clamp or refuse a value, mark something dirty) without its
// callers having to know, and a component whose setters are plain today can start reacting later
// without touching them. Game components are outside this rule: many keep public fields under the
// names of their design.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/InlineFunction.h"
#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Transform;
class World;

/// Which clock a timed thing follows: scaled game time, or real time unaffected by the time scale.
enum class TimeBase { Scaled, Unscaled };

/// Bytes a timed sequence's callback may capture: a Ref and a word, or four pointers.
inline constexpr std::size_t kTimerCallbackBytes = 32;
/// What a timed sequence or timer calls: held in the timer itself, so starting one allocates nothing.
using TimerCallback = InlineFunction<void(), kTimerCallbackBytes>;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& Owner() const { return *m_owner; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return m_enabled; }
    /// Enables or disables this component alone; runs OnEnabled / OnDisabled when that changes whether
    /// it is active and enabled.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    /// Calls fn once, `seconds` after now (never within this call: at the earliest in the next frame).
    /// An empty fn starts nothing.
    void Wait(float seconds, TimerCallback fn, TimeBase base = TimeBase::Scaled);
    /// Calls fn after `delay` seconds and then every `interval` seconds, until cancelled.
    void Repeat(float delay, float interval, TimerCallback fn, TimeBase base = TimeBase::Scaled);
    /// Drops every pending sequence and timer of this component.
    void CancelTimers() { ++m_timerEpoch; }

    /// The content fields of this component: one list, walked by loading, validation and copying.
    virtual void VisitFields(FieldVisitor&) {}

    /// Notes which per-frame hooks type T overrides, so that the frame walks only the components that
    /// have them. Called by whatever makes components (AddComponent, the content registry); a
    /// component made without it is walked until its empty default hook has run once.
    template <typename T>
    static void NoteHooks(Component& made) {
        made.m_noUpdate = !OverridesUpdate<T>();
        made.m_noAfterUpdate = !OverridesAfterUpdate<T>();
    }

protected:
    Component() = default;

    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFirstFrame() {}
    /// The empty defaults of the two per-frame hooks mark the component as not needing them, so a
    /// frame walks past the many components that never override them (ropes, pieces) at the cost of
    /// a flag test. An override must not call these base versions.
    virtual void OnUpdate() { m_noUpdate = true; }
    virtual void OnAfterUpdate() { m_noAfterUpdate = true; }
    virtual void OnDestroyed() {}
    /// Another object's collider began to overlap this object's trigger volume.
    virtual void OnTriggerEntered(GameObject& /*other*/) {}
    virtual void OnEnteredView() {}
    virtual void OnLeftView() {}
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPaused(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class World;

    // Named in T, a hook T does not override is Component's own (its member pointer has this type);
    // an override named in T is T's, or not accessible from here at all, which also means an override.
    using Hook = void (Component::*)();
    template <typename T>
    static constexpr bool OverridesUpdate() {
        if constexpr (requires { &T::OnUpdate; }) {
            return !std::is_same_v<decltype(&T::OnUpdate), Hook>;
        } else {
            return true;
        }
    }
    template <typename T>
    static constexpr bool OverridesAfterUpdate() {
        if constexpr (requires { &T::OnAfterUpdate; }) {
            return !std::is_same_v<decltype(&T::OnAfterUpdate), Hook>;
        } else {
            return true;
        }
    }

    /// Where the component is in its lifecycle (see the header comment).
    enum class Stage : std::uint8_t { Made, Created, Live, Running, Stopped };

    bool WasCreated() const { return m_stage != Stage::Made; }
    /// OnEnabled ran last (not OnDisabled).
    bool IsLive() const { return m_stage == Stage::Live || m_stage == Stage::Running; }
    /// OnFirstFrame has run.
    bool HasStarted() const { return m_stage == Stage::Running || m_stage == Stage::Stopped; }
    // The moves between stages; each asserts the stage it starts from.
    void MarkCreated();        // Made -> Created
    void MarkLive(bool live);  // Created <-> Live, Stopped <-> Running
    void MarkStarted();        // Live -> Running, Created -> Stopped

    GameObject* m_owner = nullptr;
    bool m_enabled = true;
    Stage m_stage = Stage::Made;
    bool m_registered = false;     // in the world's component list
    bool m_noUpdate = false;       // OnUpdate is the empty default
    bool m_noAfterUpdate = false;  // OnAfterUpdate is the empty default
    unsigned m_timerEpoch = 0;     // bumped to drop pending timers
    unsigned long long m_createdFrame = 0;
    std::size_t m_index = 0;  // place in the world's component list
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::size_t m_hookSlot[2] = {kNoSlot, kNoSlot};  // places in the world's update and after-update lists
};

}  // namespace engine
