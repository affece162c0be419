/*
 * Turns a vibration request into a trace event and, where SDL offers a device, one rumble. The
 * free Vibrate() passes the call to the current world's Haptics, which traces before touching
 * hardware, then asks Devices, made on the first call. The outcome only ends up in m_lastRumbled.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include "engine/core/CurrentWorld.h"

namespace engine {

namespace {

// 0.4 s * 1000 gives 400, the milliseconds SDL's rumble calls take.
constexpr Uint32 kRumbleMs = static_cast<Uint32>(Haptics::kVibrateSeconds * 1000.0f);
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;

}  // namespace

// The device that rumbled last is kept open for the next vibration; one that stops answering is
// dropped and another is looked for.
struct Haptics::Devices {
    bool initialised = false;
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;

    Devices() { initialised = SDL_InitSubSystem(kSubsystems) == 0; }
    ~Devices() {
        // Handles must be closed while their subsystems are still up, so this precedes the quit.
        Close();
        if (initialised) SDL_QuitSubSystem(kSubsystems);
    }
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;

    void Close() {
        if (controller) SDL_GameControllerClose(controller);
        if (haptic) SDL_HapticClose(haptic);
        controller = nullptr;
        haptic = nullptr;
    }

    // At most two attempts: the open device, then whatever a fresh search finds. With nothing open
    // the first attempt fails at once and leads straight to the search.
    bool Rumble() {
        if (!initialised) return false;
        if (RumbleOpen()) return true;
        // Also nulls both pointers, which Find's loops need: they stop as soon as one is set.
        Close();
        Find();
        return RumbleOpen();
    }

    bool RumbleOpen() {
        if (controller) return SDL_GameControllerRumble(controller, 0xFFFF, 0xFFFF, kRumbleMs) == 0;
        if (haptic) return SDL_HapticRumblePlay(haptic, 1.0f, kRumbleMs) == 0;
        return false;
    }

    // Controllers first (their rumble is the common case), then any other haptic device.
    void Find() {
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) {
                controller = c;
            } else if (c) {
                SDL_GameControllerClose(c);
            }
        }
        if (controller) return;
        for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            // SDL requires the rumble to be initialised before SDL_HapticRumblePlay can be used.
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic = h;
            } else if (h) {
                SDL_HapticClose(h);
            }
        }
    }
};

Haptics::Haptics(World& world) : m_trace(world.Provided<Trace>()) {}

Haptics::~Haptics() = default;

void Haptics::Vibrate() {
    Trace& trace = m_trace;
    if (trace.On()) trace.Event("vibrate");
    // Kept even if SDL failed to start, so that start is not retried by later vibrations.
    if (!m_devices) m_devices = std::make_unique<Devices>();
    m_lastRumbled = m_devices->Rumble();
}

void Vibrate() {
    if (World* world = FindCurrentWorld()) world->Service<Haptics>().Vibrate();
}

}  // namespace engine
