// A switch that a click turns over: on becomes off and off becomes on, and the change is announced
// with the new value.
//
// Content fields: "isOn" (false), "interactable" (true). Loading the value announces nothing.
#pragma once

#include "engine/ui/Pressable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle final : public Pressable {
public:
    Toggle() = default;

    bool IsOn() const { return m_on; }
    /// Sets the value and fires Changed with it when that is a change (whatever interactable says:
    /// code may always set it).
    void SetOn(bool on);
    /// Sets the value without announcing it.
    void SetOnQuietly(bool on) { m_on = on; }
    /// Fired with the new value on each change.
    UiEvent<bool>& Changed() { return m_changed; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void Activate() override { SetOn(!m_on); }

private:
    bool m_on = false;
    UiEvent<bool> m_changed;
};

}  // namespace engine
