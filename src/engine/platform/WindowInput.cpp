/*
 * Buffers window events and replays them into the runtime's Input and its pause hooks during the
 * input phase. Queue appends; RunPhase drains from the front through Deliver until one event is
 * refused, and that event stays at the front, holding back all behind it. Press flags last one
 * RunPhase call, while the pointer's holder and the pause state carry over between frames.
 */
#include "engine/platform/WindowInput.h"

#include "engine/Runtime.h"

namespace engine {

WindowInput::WindowInput(Runtime& runtime) : m_runtime(runtime) {
    m_runtime.GetWorld().AddSystem(Phase::Input, *this);
}

WindowInput::~WindowInput() {
    m_runtime.GetWorld().RemoveSystem(*this);
}

void WindowInput::Queue(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    if (event.kind == Kind::CloseRequested) return;
    // A mouse moving over the window sends a stream of moves: only the latest of a run matters.
    if (event.kind == Kind::PointerMove && !m_queue.empty() && m_queue.back().kind == Kind::PointerMove &&
        m_queue.back().source == event.source) {
        m_queue.back() = event;
        return;
    }
    m_queue.push_back(event);
}

void WindowInput::RunPhase(Phase phase) {
    if (phase != Phase::Input) return;
    // Fresh flags each frame let a release refused last frame go through now, so the queue cannot
    // stick.
    bool pointerPressed = false;
    std::array<bool, Input::kTrackedKeyCount> keysPressed{};
    while (!m_queue.empty()) {
        if (!Deliver(m_queue.front(), pointerPressed, keysPressed)) break;
        m_queue.pop_front();
    }
}

bool WindowInput::Deliver(const WindowEvent& event, bool& pointerPressed,
                          std::array<bool, Input::kTrackedKeyCount>& keysPressed) {
    using Kind = WindowEvent::Kind;
    Input& input = m_runtime.GetInput();
    switch (event.kind) {
        case Kind::PointerDown:
            if (m_holder) return true;
            m_holder = event.source;
            pointerPressed = true;
            input.PointerDown(event.position);
            return true;
        case Kind::PointerUp:
            // An empty holder also compares unequal, so a release whose press was dropped is
            // consumed here without reaching Input.
            if (m_holder != event.source) return true;
            // With down, up, down, up queued, the first frame delivers the down, the second the up
            // and the next down, the third the last up.
            if (pointerPressed) return false;
            m_holder.reset();
            input.PointerUp(event.position);
            return true;
        case Kind::PointerMove:
            if (!m_holder || *m_holder == event.source) input.PointerMove(event.position);
            return true;
        case Kind::KeyDown: {
            const std::size_t slot = Input::Slot(event.key);
            if (slot == Input::kNotTracked) return true;
            keysPressed[slot] = true;
            input.KeyDown(event.key);
            return true;
        }
        case Kind::KeyUp: {
            const std::size_t slot = Input::Slot(event.key);
            if (slot == Input::kNotTracked) return true;
            // Tracked per key: only a release of a key pressed this frame waits.
            if (keysPressed[slot]) return false;
            input.KeyUp(event.key);
            return true;
        }
        case Kind::FocusLost:
        case Kind::FocusGained:
        case Kind::Minimised:
        case Kind::Restored: {
            if (event.kind == Kind::FocusLost) m_focusLost = true;
            if (event.kind == Kind::FocusGained) m_focusLost = false;
            if (event.kind == Kind::Minimised) m_minimised = true;
            if (event.kind == Kind::Restored) m_minimised = false;
            // Losing focus and then minimising notifies once; restoring alone does not resume
            // until focus returns too.
            const bool paused = m_focusLost || m_minimised;
            if (paused != m_toldPaused) {
                m_toldPaused = paused;
                m_runtime.GetWorld().NotifyApplicationPaused(paused);
            }
            return true;
        }
        case Kind::CloseRequested:
            return true;
    }
    return true;
}

}  // namespace engine
