#pragma once

// The input state of one frame: the primary pointer (mouse or first touch) and the few keys the game
// reads. Input sources (the SDL event pump, the scripted taps) feed it at the start of a frame, right
// after BeginFrame(); the game only reads it.
//
// Screen coordinates are pixels with the origin at the bottom-left corner of the screen and y up.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

// Keys the game names. Printable keys use their ASCII code; named keys outside ASCII start at 256.
// Other stands for every key the game does not name; it is never tracked.
enum class Key : std::uint16_t {
    Other = 0,
    Escape = 27,
    Space = 32,
    F11 = 267,
};

// Per-frame pointer and key state, with the edges (pressed, released) of the current frame.
class Input {
public:
    // --- Reading side (the game) ---

    // True if the primary pointer went down during this frame (also when it came up again in it).
    bool PointerPressedThisFrame() const { return m_pointerPressed; }
    // True if the primary pointer came up during this frame.
    bool PointerReleasedThisFrame() const { return m_pointerReleased; }
    // True while the primary pointer is down at the end of the feeding.
    bool PointerHeld() const { return m_pointerHeld; }
    // Last known pointer position in screen pixels (bottom-left origin); kept while the pointer is up.
    glm::vec2 PointerPosition() const { return m_pointerPosition; }
    // Number of touches on the screen: 0 or 1. A pointer that went down this frame counts even if it
    // also came up in this frame, so that a quick tap is seen by code that looks at touches.
    int TouchCount() const { return (m_pointerHeld || m_pointerPressed) ? 1 : 0; }

    // True if the key went down during this frame. Always false for Key::Other.
    bool KeyPressedThisFrame(Key key) const;
    // True if the key came up during this frame. Always false for Key::Other.
    bool KeyReleasedThisFrame(Key key) const;
    // True while the key is down. Always false for Key::Other.
    bool KeyHeld(Key key) const;

    // --- Feeding side (input sources, at the start of each frame) ---

    // Starts a new frame: clears this frame's edges, keeps what is held and the pointer position.
    void BeginFrame();
    // The primary pointer went down at screenPos. A down while already held only moves the pointer:
    // a press without a release in between is not a second press.
    void PointerDown(glm::vec2 screenPos);
    // The primary pointer came up at screenPos. An up while not held only moves the pointer.
    void PointerUp(glm::vec2 screenPos);
    // The pointer moved to screenPos (held or not).
    void PointerMove(glm::vec2 screenPos);
    // The key went down. Repeats while held add no edge; Key::Other is ignored.
    void KeyDown(Key key);
    // The key came up. An up without a down (the down came before the window had focus) adds no
    // edge; Key::Other is ignored.
    void KeyUp(Key key);

    static constexpr std::size_t kTrackedKeyCount = 3;
    static constexpr std::size_t kNotTracked = kTrackedKeyCount;

    // Slot of a tracked key in per-key arrays of kTrackedKeyCount entries, or kNotTracked.
    static std::size_t Slot(Key key);

private:
    bool m_pointerPressed = false;
    bool m_pointerReleased = false;
    bool m_pointerHeld = false;
    glm::vec2 m_pointerPosition{0.0f, 0.0f};

    std::array<bool, kTrackedKeyCount> m_keyPressed{};
    std::array<bool, kTrackedKeyCount> m_keyReleased{};
    std::array<bool, kTrackedKeyCount> m_keyHeld{};
};

}  // namespace engine
