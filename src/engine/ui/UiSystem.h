// The interface pass of one world: keeps every canvas's layout in sync, finds what the pointer is
// over and routes presses and releases to buttons and toggles.
//
// Each frame:
// - Phase::Input, after the runtime's own input phase has filled the frame's input (the pass is made
//   when the first canvas is, long after the runtime registered its input): every canvas is placed and
//   its tree synced (UiRect::Sync), then the pointer's press and release of this frame are routed.
//   Clicks therefore run before any every-frame hook of the frame, on the layout the previous frame
//   left.
// - Phase::Render: every canvas is synced again, so drawing sees where the frame's hooks and tweens
//   left things.
//
// Hit test, for a screen point: canvases from the highest sortOrder down (between equals, the one
// enabled later first); inside a canvas, topmost first, which is the reverse of drawing order (a parent
// draws before its children, children in their order): later siblings and deeper children are on top.
// Inactive objects, disabled visuals and visuals without raycastTarget are skipped; a mask whose
// rectangle does not hold the point hides its whole subtree from it.
//
// Routing: on a press, the nearest pressable at or above the topmost hit visual takes the press. On a
// release, that pressable is activated if the topmost pressable under the release point is the same one
// and it can still be pressed; otherwise nothing happens. Either way the press is over. A press and a
// release in one frame act in the order they happened (a release first when the pointer is still held
// at the end of the frame).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Pressable;
class UiVisual;

/// One visual under a screen point.
struct UiHit {
    Ref<UiVisual> visual;
    /// The point in the visual's rect space.
    glm::vec2 local{0.0f};
};

class UiSystem final : public WorldService, public System {
public:
    /// Registers for Phase::Input and Phase::Render of the world. Made by World::Service.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The pass of the live runtime, made on first use (for the game's static classes).
    static UiSystem& Current();
    /// The pass of the world that holds component, made on first use; nullptr when that world has no
    /// services (a bare world of tests).
    static UiSystem* For(const Component& component);
    /// As For, but never makes the pass.
    static UiSystem* Find(const Component& component);

    void RunPhase(Phase phase) override;

    /// Places every enabled canvas and syncs its tree now.
    void SyncLayout();

    /// Every visual that catches the screen point, topmost first, into out (cleared first).
    void RaycastAll(glm::vec2 screen, std::vector<UiHit>& out) const;
    /// The topmost visual that catches the screen point, or nullptr.
    UiVisual* HitTest(glm::vec2 screen) const;
    /// Whether some interface element catches the screen point.
    bool IsOverUi(glm::vec2 screen) const { return HitTest(screen) != nullptr; }
    /// Whether the pointer is on the screen (down, or went down this frame) over an interface element,
    /// as things stand when asked. False while no finger is down, wherever the pointer was last.
    bool IsPointerOverUi() const;
    /// The nearest pressable at or above the topmost hit, or nullptr.
    Pressable* PressableAt(glm::vec2 screen) const;
    /// What took the current press and waits for its release, or nullptr.
    Pressable* PressedTarget() const { return m_pressed.Get(); }

    /// Enabled canvases, bottom first as of the last query.
    const std::vector<Canvas*>& Canvases() const { return m_canvases; }

private:
    friend class Canvas;

    World& m_world;
    const Input& m_input;
    // Enabled canvases (they leave in their disabled hook), kept bottom first by each query.
    mutable std::vector<Canvas*> m_canvases;
    mutable std::vector<UiHit> m_scratch;  // HitTest's result list, reused
    Ref<Pressable> m_pressed;

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Route();
    void Press(glm::vec2 screen);
    void Release(glm::vec2 screen);
    /// Collects hits below object into out, topmost first; stops after the first when firstOnly.
    bool Collect(const GameObject& object, glm::vec2 screen, const Camera* camera, std::vector<UiHit>& out,
                 bool firstOnly) const;
    bool Raycast(glm::vec2 screen, std::vector<UiHit>& out, bool firstOnly) const;
};

}  // namespace engine
