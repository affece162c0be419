// Device vibration. A vibration always writes the trace event "vibrate", so a run's trace is the same
// on every machine; where a game controller or haptic device with a rumble is attached, it also
// rumbles once. Nothing here fails: no device, no SDL support or no runtime just means no rumble.
#pragma once

#include <memory>

#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

/// One standard vibration on the live runtime (see Haptics); does nothing without a runtime.
void Vibrate();

class Haptics final : public WorldService {
public:
    /// Length of one standard vibration, in seconds.
    static constexpr float kVibrateSeconds = 0.4f;

    explicit Haptics(World& world);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// Traces "vibrate" and rumbles the first device that can. Devices are looked for at the first
    /// vibration, and again at later ones while none was found (one may have been plugged in since).
    void Vibrate();
    /// Whether the last vibration reached a device.
    bool LastRumbled() const { return m_lastRumbled; }

private:
    struct Devices;

    Trace& m_trace;
    std::unique_ptr<Devices> m_devices;  // SDL's side, opened at the first vibration
    bool m_lastRumbled = false;
};

}  // namespace engine
