/*
 * Runs one world's interface pass: both phases refresh the canvases, and the input phase then
 * turns the pointer's press and release into widget activation. Hit queries go through Raycast,
 * which orders the canvas list and walks each tree with Collect; HitTest takes the first hit and
 * PressableAt climbs from it to a widget. Press remembers that widget and Release consumes it, so
 * the two must run in the order they happened.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/CurrentWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Pressable.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"
#include "engine/ui/UiVisual.h"

namespace engine {

UiSystem::UiSystem(World& world) : m_world(world), m_input(world.Provided<Input>()) {
    m_world.AddSystem(Phase::Input, *this);
    m_world.AddSystem(Phase::Render, *this);
}

UiSystem::~UiSystem() {
    m_world.RemoveSystem(*this);
}

UiSystem& UiSystem::Current() {
    return CurrentWorld().Service<UiSystem>();
}

UiSystem* UiSystem::For(const Component& component) {
    return component.GetWorld().TryService<UiSystem>();
}

UiSystem* UiSystem::Find(const Component& component) {
    return component.GetWorld().FindService<UiSystem>();
}

void UiSystem::Add(Canvas& canvas) {
    PS_ASSERT(std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end(),
              "a canvas registered twice");
    m_canvases.push_back(&canvas);
}

void UiSystem::Remove(Canvas& canvas) {
    std::erase(m_canvases, &canvas);
}

void UiSystem::RunPhase(Phase phase) {
    SyncLayout();
    if (phase == Phase::Input) Route();
}

void UiSystem::SyncLayout() {
    // By index: a canvas that leaves during the loop (none does today: syncing runs no hooks) would
    // shorten the list, never leave a dangling entry.
    for (std::size_t i = 0; i < m_canvases.size(); ++i)
        m_canvases[i]->Refresh();
}

// --- hit test ------------------------------------------------------------------------------------

bool UiSystem::Collect(const GameObject& object, glm::vec2 screen, const Camera* camera,
                       std::vector<UiHit>& out, bool firstOnly) const {
    // Returning here skips the children too, so one inactive object hides its whole subtree.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return false;
    if (const ClipMask* mask = object.GetComponent<ClipMask>(); mask && !mask->Passes(screen)) return false;

    const auto& children = object.Children();
    // Backwards, and before the object's own visual: this order alone makes out topmost first, as
    // nothing sorts it later.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // When every hit is wanted, the result is ignored and the walk goes on; the return value
        // then speaks only for the object's own visual, which is why Raycast ends by testing out
        // instead.
        if (Collect(**it, screen, camera, out, firstOnly) && firstOnly) return true;
    }

    UiVisual* visual = object.GetComponent<UiVisual>();
    if (!visual || !visual->RaycastTarget() || !visual->IsActiveAndEnabled()) return false;
    const UiRect* rect = visual->Rect();
    if (!rect) return false;
    std::optional<glm::vec2> local = ScreenToRectLocal(object.GetTransform(), screen, camera);
    if (!local || !rect->Rect().Contains(*local)) return false;
    out.push_back({Ref<UiVisual>(visual), *local});
    return true;
}

bool UiSystem::Raycast(glm::vec2 screen, std::vector<UiHit>& out, bool firstOnly) const {
    out.clear();
    // Sort orders may change at any time, so each query puts the few canvases in order again: an
    // insertion sort, stable (equals keep the order they were enabled in) and free of allocation.
    for (std::size_t i = 1; i < m_canvases.size(); ++i) {
        // Strictly greater, so equals never swap: orders 2, 1, 1 become 1, 1, 2 with the two 1s
        // still in their earlier order.
        for (std::size_t j = i; j > 0 && m_canvases[j - 1]->SortOrder() > m_canvases[j]->SortOrder(); --j) {
            std::swap(m_canvases[j - 1], m_canvases[j]);
        }
    }
    for (auto it = m_canvases.rbegin(); it != m_canvases.rend(); ++it) {
        const Canvas& canvas = **it;
        if (!canvas.IsActiveAndEnabled()) continue;
        if (Collect(canvas.Owner(), screen, canvas.DrawCamera(), out, firstOnly) && firstOnly) return true;
    }
    return !out.empty();
}

void UiSystem::RaycastAll(glm::vec2 screen, std::vector<UiHit>& out) const {
    Raycast(screen, out, false);
}

UiVisual* UiSystem::HitTest(glm::vec2 screen) const {
    // Each call clears and refills the shared scratch list, so only the visual is handed out, not
    // a reference into the list.
    return Raycast(screen, m_scratch, true) ? m_scratch.front().visual.Get() : nullptr;
}

bool UiSystem::IsPointerOverUi() const {
    const Input& input = m_input;
    return input.TouchCount() > 0 && IsOverUi(input.PointerPosition());
}

Pressable* UiSystem::PressableAt(glm::vec2 screen) const {
    UiVisual* hit = HitTest(screen);
    if (!hit) return nullptr;
    for (const GameObject* at = &hit->Owner(); at; at = at->Parent()) {
        for (const auto& c : at->Components()) {
            auto* p = dynamic_cast<Pressable*>(c.get());
            // A disabled pressable is passed over and the climb goes on, while one that is merely
            // not interactable is returned and so blocks those above it.
            if (p && p->IsActiveAndEnabled() && !p->IsDestroying()) return p;
        }
        // Tested after the components, so a pressable on the canvas object itself still counts,
        // but nothing above it does.
        if (at->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// --- routing -------------------------------------------------------------------------------------

void UiSystem::Route() {
    const Input& input = m_input;
    bool pressed = input.PointerPressedThisFrame();
    bool released = input.PointerReleasedThisFrame();
    glm::vec2 at = input.PointerPosition();
    if (pressed && released && input.PointerHeld()) {
        // Up then down again in one frame: the earlier press ends first.
        Release(at);
        Press(at);
        return;
    }
    // With both flags set, this is reached only when the pointer ended up: a quick tap presses
    // first, then releases at the same point.
    if (pressed) Press(at);
    if (released) Release(at);
}

void UiSystem::Press(glm::vec2 screen) {
    m_pressed.Reset(PressableAt(screen));
}

void UiSystem::Release(glm::vec2 screen) {
    Pressable* pressed = m_pressed.Get();
    // Cleared before the early return and before Activate, so the press is over either way and
    // PressedTarget is already null while the widget acts.
    m_pressed.Reset();
    if (!pressed || !pressed->CanPress()) return;
    if (PressableAt(screen) == pressed) pressed->Activate();
}

}  // namespace engine
