#include "engine/core/Component.h"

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
    m_enabled = enabled;
    if (!m_owner->ActiveInHierarchy() || !m_created) return;
    if (enabled) {
        GetWorld().EnableHook(*this);
    } else {
        GetWorld().DisableHook(*this);
    }
}

void Component::Wait(float seconds, TimerCallback fn, TimeBase base) {
    GetWorld().AddTimer(*this, seconds, 0.0f, std::move(fn), base);
}

void Component::Repeat(float delay, float interval, TimerCallback fn, TimeBase base) {
    GetWorld().AddTimer(*this, delay, interval, std::move(fn), base);
}

}  // namespace engine
