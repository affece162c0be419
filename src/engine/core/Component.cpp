/*
 * Forwards transform, world and timer calls through m_owner, and moves the stage that records
 * which hooks ran. GameObject::Attach sets m_owner, so a component's constructor must not use
 * those calls.
 */
#include "engine/core/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::GetTransform() const {
    return m_owner->GetTransform();
}

World& Component::GetWorld() const {
    return m_owner->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_owner->ActiveInHierarchy() && !IsDestroying();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Set before the hook call, so IsActiveAndEnabled already gives the new answer there.
    m_enabled = enabled;
    if (!m_owner->ActiveInHierarchy() || !WasCreated()) return;
    if (enabled) {
        GetWorld().EnableHook(*this);
    } else {
        GetWorld().DisableHook(*this);
    }
}

void Component::MarkCreated() {
    PS_ASSERT(m_stage == Stage::Made, "a component is created once");
    m_stage = Stage::Created;
}

void Component::MarkLive(bool live) {
    // Each pair keeps its half of the lifecycle: Stopped with live true becomes Running, not Live,
    // so HasStarted stays true. Repeating the current state changes nothing.
    switch (m_stage) {
        case Stage::Created:
        case Stage::Live:
            m_stage = live ? Stage::Live : Stage::Created;
            return;
        case Stage::Running:
        case Stage::Stopped:
            m_stage = live ? Stage::Running : Stage::Stopped;
            return;
        case Stage::Made:
            break;
    }
    PS_ASSERT(false, "only a created component is enabled or disabled");
}

void Component::MarkStarted() {
    PS_ASSERT(WasCreated() && !HasStarted(), "a component starts once, after it was created");
    m_stage = m_stage == Stage::Live ? Stage::Running : Stage::Stopped;
}

void Component::Wait(float seconds, TimerCallback fn, TimeBase base) {
    // The zero interval is what sets a single call apart from Repeat.
    GetWorld().AddTimer(*this, seconds, 0.0f, std::move(fn), base);
}

void Component::Repeat(float delay, float interval, TimerCallback fn, TimeBase base) {
    GetWorld().AddTimer(*this, delay, interval, std::move(fn), base);
}

}  // namespace engine
