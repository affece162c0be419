// Feeds a window's events into the engine: pointer and key edges into the runtime's Input, and focus
// and minimising into the application-paused hooks. A System in Phase::Input, after the runtime's own
// input phase has begun the frame, so everything the game hears arrives inside a frame, with that
// frame's number in the trace.
//
// Rules:
// - Events are delivered in the order they happened, as many per frame as can be, but a release never
//   shares a frame with its own press: the release and everything after it wait for the next frame,
//   so a click shorter than a frame is still a press in one frame and a release in the next (as the
//   taps file plays them).
// - One pointer: the source that pressed it (mouse, touch or Space) is the one that releases it; a
//   press from another source while it is held is dropped, as are moves from other sources.
// - The application counts as paused while the window has lost focus or is minimised; the hooks hear
//   of each change once (paused, then resumed), never twice in a row.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"

namespace engine {

class Runtime;

class WindowInput final : public System {
public:
    /// Registers in the runtime's Phase::Input.
    explicit WindowInput(Runtime& runtime);
    ~WindowInput() override;
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    /// Queues an event for the coming frames; a close request is not the game's and is ignored here.
    void Queue(const WindowEvent& event);
    /// Events not yet delivered.
    std::size_t Pending() const { return m_queue.size(); }
    /// Whether the game was last told the application paused.
    bool Paused() const { return m_toldPaused; }

    void RunPhase(Phase phase) override;

private:
    Runtime& m_runtime;
    std::deque<WindowEvent> m_queue;
    std::optional<PointerSource> m_holder;  // who holds the pointer down
    bool m_focusLost = false;
    bool m_minimised = false;
    bool m_toldPaused = false;

    // Delivers one event; false when it has to wait for the next frame.
    bool Deliver(const WindowEvent& event, bool& pointerPressed,
                 std::array<bool, Input::kTrackedKeyCount>& keysPressed);
};

}  // namespace engine
