// What a tween is made from and what comes back: the definition shared by every kind of tween, the
// id that groups tweens for queries and kills, and the handle to one running tween.
//
// Rules every tween follows (the manager in TweenManager.h runs them):
// - A tween lasts `seconds` per loop (0 or less, or NaN, finishes on its first step).
// - Making a tween reads its start value at once (the target's placement, a property's getter) and
//   changes nothing; the first change comes in the next Tweens phase of the frame loop. A tween made
//   before that phase in a frame (in a hook or a timer) takes its first step in the same frame; one made
//   during the phase (in a tween's callback) or after it takes its first step in the next frame.
// - Each step adds the frame's scaled or unscaled delta, waits out the delay, sets the eased value and
//   then calls the update callback.
// - On the last step the end value is set exactly, the update callback runs, the tween ends (its handle
//   reads as none and id queries no longer see it) and then the completion callback runs once.
// - A tween dies silently, with no callback, when its target or its owner is destroyed (from the moment
//   destruction is asked for) or when it is killed.
// - Tweens keep running while their target is inactive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class TweenManager;

/// Groups tweens so they can be found and killed together: a text, or an object. The empty text is no
/// id, and no id matches anything. An object id matches nothing once its object has been destroyed, so
/// a new object that happens to reuse the memory is never mistaken for it.
class TweenId {
public:
    TweenId() = default;
    TweenId(std::string text) : m_text(std::move(text)) {}
    TweenId(std::string_view text) : m_text(text) {}
    TweenId(const char* text) : m_text(text ? text : "") {}
    TweenId(const Object& object) : m_object(&object) {}
    /// A placement stands for its object: tweens keyed on an object's placement and on the object
    /// itself share one id.
    TweenId(const Transform& placement);

    bool IsNone() const { return m_text.empty() && m_object.Get() == nullptr; }
    /// True when both are the same text, or the same live object. Never true for no id.
    bool Matches(const TweenId& other) const;

private:
    std::string m_text;
    Ref<const Object> m_object;
};

/// How a rotation tween turns from its start to its end angles.
enum class RotationMode {
    /// The short way between the two orientations; a turn of a whole 360 degrees does nothing.
    Shortest,
    /// Interpolates the Euler angles themselves and sets the rotation from them on every step, so an end
    /// 360 degrees past the start makes one whole turn (and 720 two).
    FullAngle,
};

/// What killing does to a tween.
enum class KillMode {
    /// Stops it where it stands: no value is set and no callback runs.
    Stop,
    /// Finishes it at once as if its time had run out: the end value is set, then the update and
    /// completion callbacks run.
    Complete,
};

/// Settings shared by every kind of tween (the duration is an argument of each maker, as every tween
/// needs one). Fill one field by field and hand it over:
///   TweenDef def;
///   def.ease = Ease::Linear;
///   def.onComplete = [this] { Land(); };
///   tweens.MovePath(object, points, 0.8f, std::move(def));
struct TweenDef {
    /// Seconds to wait before the first loop; 0 or less starts at once.
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    /// Loops to play; each loop restarts from the start value. Any negative count (conventionally -1)
    /// loops without end; 0 plays once like 1.
    int loops = 1;
    /// Scaled game time, or real time that ignores the time scale (and keeps running at a scale of 0).
    TimeBase timeBase = TimeBase::Scaled;
    /// Optional id for IsRunning and Kill.
    TweenId id;
    /// An object the tween belongs to besides its target: the tween dies silently with it too. Gives a
    /// plain value tween whose callbacks touch a component the lifetime of that component.
    Ref<const Object> owner;
    /// Runs after every step, once the new value is set.
    std::function<void()> onUpdate;
    /// Runs once, after the last step has set the end value.
    std::function<void()> onComplete;
};

/// A handle to one tween. Reads as none once the tween has finished, been killed or died with its
/// target, and after its runtime is gone. Cheap to copy; a default handle is none.
class TweenHandle {
public:
    TweenHandle() = default;

    /// True while the tween exists: waiting out its delay or moving.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// Kills the tween (see KillMode); does nothing when the handle is none. Safe from any callback.
    void Kill(KillMode mode = KillMode::Stop) const;

private:
    friend class TweenManager;

    TweenHandle(TweenManager& manager, std::weak_ptr<const bool> life, std::uint32_t slot,
                std::uint32_t generation)
        : m_manager(&manager), m_life(std::move(life)), m_slot(slot), m_generation(generation) {}

    TweenManager* Manager() const { return m_life.expired() ? nullptr : m_manager; }

    TweenManager* m_manager = nullptr;
    std::weak_ptr<const bool> m_life;  // the manager's: a handle that outlives it reads as none
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace engine
