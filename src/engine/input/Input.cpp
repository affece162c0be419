/*
 * Turns raw pointer and key events into held state plus one-frame edges. BeginFrame drops the
 * edges, the feeding calls then update both, and the key queries read the same per-key arrays
 * through Slot. An edge is set when the held flag flips, so a press and release fed within one
 * frame leave both edges set.
 */
#include "engine/input/Input.h"

namespace engine {

std::size_t Input::Slot(Key key) {
    switch (key) {
        case Key::Escape:
            return 0;
        case Key::Space:
            return 1;
        case Key::F11:
            return 2;
        case Key::Other:
            break;
    }
    // Other, and any value a source cast in that the enum does not name.
    return kNotTracked;
}

bool Input::KeyPressedThisFrame(Key key) const {
    const std::size_t slot = Slot(key);
    // The slot test must come first: kNotTracked equals the array size, so indexing with it would
    // read past the end.
    return slot != kNotTracked && m_keyPressed[slot];
}

bool Input::KeyReleasedThisFrame(Key key) const {
    const std::size_t slot = Slot(key);
    return slot != kNotTracked && m_keyReleased[slot];
}

bool Input::KeyHeld(Key key) const {
    const std::size_t slot = Slot(key);
    return slot != kNotTracked && m_keyHeld[slot];
}

void Input::BeginFrame() {
    // Must run before the frame's events are fed, or it would wipe their edges.
    m_pointerPressed = false;
    m_pointerReleased = false;
    m_keyPressed.fill(false);
    m_keyReleased.fill(false);
}

void Input::PointerDown(glm::vec2 screenPos) {
    m_pointerPosition = screenPos;
    if (m_pointerHeld) return;
    m_pointerHeld = true;
    m_pointerPressed = true;
}

void Input::PointerUp(glm::vec2 screenPos) {
    m_pointerPosition = screenPos;
    if (!m_pointerHeld) return;
    m_pointerHeld = false;
    m_pointerReleased = true;
}

void Input::PointerMove(glm::vec2 screenPos) {
    m_pointerPosition = screenPos;
}

void Input::KeyDown(Key key) {
    const std::size_t slot = Slot(key);
    if (slot == kNotTracked || m_keyHeld[slot]) return;
    m_keyHeld[slot] = true;
    m_keyPressed[slot] = true;
}

void Input::KeyUp(Key key) {
    const std::size_t slot = Slot(key);
    if (slot == kNotTracked || !m_keyHeld[slot]) return;
    m_keyHeld[slot] = false;
    m_keyReleased[slot] = true;
}

}  // namespace engine
