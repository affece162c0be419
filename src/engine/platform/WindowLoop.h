// The windowed frame loop: game time runs at the display's pace in whole fixed steps of 1/60 s, so
// play speed is the same at any frame rate.
//
// Each display frame: take the window's events (to the game through WindowInput), add the real time
// that passed, run as many whole fixed frames as it holds (at most a few; a longer stall is dropped, so
// the game slows down for a moment instead of racing to catch up), draw only the last of them, and
// show it. A display faster than 60 Hz shows the last frame again while no step is due. Once the game
// has heard that the application paused (focus lost or minimised, see WindowInput), game time stands
// still: no frames run until the window is back, the picture is shown again (not at all while
// minimised), the sound is held where it is, and the loop sleeps on the window's events instead of
// spinning; the time away is not made up. The loop ends when the world asks to quit, the window is closed, or
// a frame limit is reached.
//
// Make the loop before the first scene is opened: its input feed then runs right after the runtime's
// own input phase and before systems that read the frame's presses (the interface pass, made with the
// first canvas), which would otherwise miss them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInput.h"

namespace engine {

class RenderBackend;
class Runtime;

/// Turns real time into whole fixed steps, carrying the remainder to the next call.
class FixedStepClock {
public:
    explicit FixedStepClock(double step = kFixedStep, int maxSteps = 4);

    /// Adds realSeconds (negative counts as 0) and returns the whole steps now due, at most maxSteps;
    /// time beyond those is dropped.
    int Advance(double realSeconds);
    /// Seconds carried toward the next step (0 up to one step).
    double Carried() const { return m_carried; }
    double Step() const { return m_step; }
    void Reset() { m_carried = 0.0; }

private:
    double m_step;
    int m_maxSteps;
    double m_carried = 0.0;
};

struct LoopDef {
    /// Fixed frames one display frame may run to catch up.
    int maxStepsPerDisplayFrame = 4;
    /// Stop after this many game frames; 0 runs until the world quits or the window closes.
    std::uint64_t frameLimit = 0;
};

class WindowLoop {
public:
    /// The loop of a runtime shown in a window by a renderer (all three outlive the loop). Adds the
    /// window's input to the runtime's Phase::Input for the loop's life.
    WindowLoop(Runtime& runtime, Window& window, RenderBackend& renderer, LoopDef def = {});

    /// Runs display frames on the real clock until the loop ends (see the header comment), or until
    /// afterDisplayFrame, when given, returns false after a display frame; returns the game frames run.
    std::uint64_t Run(const std::function<bool()>& afterDisplayFrame = {});
    /// One display frame, `elapsedSeconds` of real time after the previous one; false once the loop
    /// has ended. Run calls this; tests call it with made-up times.
    bool DisplayFrame(double elapsedSeconds);

    std::uint64_t FramesRun() const { return m_framesRun; }
    bool Minimised() const { return m_minimised; }
    WindowInput& GetWindowInput() { return m_input; }

private:
    Runtime& m_runtime;
    Window& m_window;
    RenderBackend& m_renderer;
    LoopDef m_def;
    FixedStepClock m_clock;
    WindowInput m_input;
    std::vector<WindowEvent> m_events;
    std::uint64_t m_framesRun = 0;
    bool m_minimised = false;
    bool m_frozen = false;  // paused: no game frames, the sound held
    bool m_ended = false;
};

}  // namespace engine
