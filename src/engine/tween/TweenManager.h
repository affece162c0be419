// The tween layer of one world: makes tweens, advances them in the frame's Tweens phase and answers
// queries and kills by id or target. Tween.h states the rules every tween follows.
//
// Order within the Tweens phase: the tweens on scaled time step first, then those on unscaled time;
// within each, in the order they were made. Callbacks may make and kill tweens freely (the one running
// included): kills take effect at once, and tweens made during the phase wait for the next frame.
//
// Usage (a countdown on real time that can be stopped):
//   TweenDef def;
//   def.ease = Ease::Linear;
//   def.timeBase = TimeBase::Unscaled;
//   def.id = "fever";
//   TweenManager& tweens = GetWorld().Service<TweenManager>();  // in a component
//   tweens.Value(height, 0.0f, [this](float h) { SetGauge(h); }, 5.0f, std::move(def));
//   ...
//   tweens.Kill("fever");
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager final : public WorldService, public System {
public:
    /// Registers the manager for the Tweens phase of the world. Made by World::Service.
    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The manager of the live runtime, made on first use (for the game's static classes).
    static TweenManager& Current();

    // --- making tweens -----------------------------------------------------------------------------
    // Each runs for `seconds` a loop, reads its start value now and returns the handle of the new
    // tween, or none (making nothing) when the target is being destroyed. Callable at any time, from
    // callbacks too.

    /// Moves the target's world position to `to` (world units).
    TweenHandle Move(GameObject& target, glm::vec3 to, float seconds, TweenDef def = {});
    /// Moves the target's world height (y) to `y`, leaving x and z to whatever else moves them.
    TweenHandle MoveHeight(GameObject& target, float y, float seconds, TweenDef def = {});
    /// Scales the target's local scale to `to`.
    TweenHandle Scale(GameObject& target, glm::vec3 to, float seconds, TweenDef def = {});
    /// Turns the target's local rotation to the Euler angles `degrees` (the convention of Transform).
    /// In FullAngle mode the start angles are the target's LocalEulerAngles() now, so a caller that
    /// adds 360 to one of those gets exactly one whole turn.
    TweenHandle Rotate(GameObject& target, glm::vec3 degrees, RotationMode mode, float seconds,
                       TweenDef def = {});
    /// Moves the target's world position from where it stands now through each point in turn, along
    /// straight segments at constant speed over the whole path (the ease shapes progress along the
    /// path's length). The last step puts it exactly on the last point; with no points it stays put.
    TweenHandle MovePath(GameObject& target, const std::vector<glm::vec3>& points, float seconds,
                         TweenDef def = {});
    /// Runs a float from `from` to `to`, handing each step's value to `set` (which may be empty).
    TweenHandle Value(float from, float to, std::function<void(float)> set, float seconds, TweenDef def = {});
    /// Runs an integer from `from` to `to` (each step rounded to the nearest), handing it to `set`.
    TweenHandle IntValue(int from, int to, std::function<void(int)> set, float seconds, TweenDef def = {});
    /// Runs a float property of `target` (read once now through `get`, written every step through
    /// `set`) to `to`; the tween dies with the target. `get` must not be empty.
    TweenHandle Property(const Object& target, const std::function<float()>& get,
                         std::function<void(float)> set, float to, float seconds, TweenDef def = {});

    // --- queries and kills -------------------------------------------------------------------------

    /// True while a tween with this id exists (waiting out its delay or moving). False for no id.
    bool IsRunning(const TweenId& id) const;
    /// Kills every tween with this id; returns how many. No id kills nothing.
    int Kill(const TweenId& id, KillMode mode = KillMode::Stop);
    /// Kills every tween whose target is this object (not tweens that only name it as id or owner).
    int KillTarget(const Object& target, KillMode mode = KillMode::Stop);
    /// Kills every tween; returns how many.
    int KillAll(KillMode mode = KillMode::Stop);
    /// Tweens that exist now, counting those made since the last Tweens phase.
    int RunningCount() const;

    /// Steps the tweens; the world calls it in Phase::Tweens.
    void RunPhase(Phase phase) override;

private:
    friend class TweenHandle;

    enum class Kind : std::uint8_t { Float, Int, Position, Height, Scale, Rotation, RotationAngles, Path };
    enum class State : std::uint8_t { Free, Running, Dead };
    struct Slot;

    // Slots live in fixed chunks so that a slot keeps its address while callbacks make more tweens; a
    // slot that ends stays untouched (its callbacks may still be running) until the end of the phase.
    static constexpr std::uint32_t kChunkSize = 256;

    World& m_world;
    std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);
    std::vector<std::unique_ptr<Slot[]>> m_chunks;
    std::uint32_t m_slotCount = 0;
    std::vector<std::uint32_t> m_free;          // free slots
    std::vector<std::uint32_t> m_freeWithPath;  // free slots whose path lists hold storage
    std::vector<std::uint32_t> m_running[2];    // by time base, in the order made
    std::vector<std::uint32_t> m_added;         // made since the last phase began
    bool m_stepping = false;
    bool m_anyEnded = false;  // some listed slot ended since the lists were last swept

    Slot& At(std::uint32_t index) const;
    void AddChunk();
    std::uint32_t Make(Kind kind, const Object* target, float seconds, TweenDef&& def);
    TweenHandle HandleOf(std::uint32_t index);
    bool IsAlive(const Slot& slot) const;
    bool IsAlive(std::uint32_t index, std::uint32_t generation) const;
    void Step(const std::vector<std::uint32_t>& list, float delta);
    void Advance(Slot& slot, float delta);
    void Apply(Slot& slot, float progress);
    void ApplyEnd(Slot& slot);
    bool KillSlot(Slot& slot, KillMode mode);
    void KillHandle(std::uint32_t index, std::uint32_t generation, KillMode mode);
    template <typename Match>
    int KillWhere(Match match, KillMode mode);
    template <typename Visit>
    void ForEachListed(Visit visit) const;
    void End(Slot& slot);
    void Release(std::uint32_t index);
};

}  // namespace engine
