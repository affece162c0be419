#include "engine/platform/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderBackend.h"

namespace engine {

FixedStepClock::FixedStepClock(double step, int maxSteps)
    : m_step(step > 0.0 ? step : kFixedStep), m_maxSteps(std::max(1, maxSteps)) {}

int FixedStepClock::Advance(double realSeconds) {
    m_carried += std::max(0.0, realSeconds);
    // The tolerance keeps a display at exactly the step's pace from missing a step to rounding.
    const double tolerance = m_step * 1e-6;
    int steps = 0;
    while (m_carried + tolerance >= m_step && steps < m_maxSteps) {
        m_carried -= m_step;
        ++steps;
    }
    if (m_carried + tolerance >= m_step) m_carried = 0.0;  // a stall: drop what could not be run
    m_carried = std::max(0.0, m_carried);
    return steps;
}

WindowLoop::WindowLoop(Runtime& runtime, Window& window, RenderBackend& renderer, LoopDef def)
    : m_runtime(runtime),
      m_window(window),
      m_renderer(renderer),
      m_def(def),
      m_clock(kFixedStep, def.maxStepsPerDisplayFrame),
      m_input(runtime) {}

bool WindowLoop::DisplayFrame(double elapsedSeconds) {
    if (m_ended) return false;
    const glm::ivec2 screen = m_runtime.ScreenSize();
    m_events.clear();
    m_window.PollEvents(screen, m_events);
    for (const WindowEvent& e : m_events) {
        if (e.kind == WindowEvent::Kind::CloseRequested) m_ended = true;
        if (e.kind == WindowEvent::Kind::Minimised) m_minimised = true;
        if (e.kind == WindowEvent::Kind::Restored) m_minimised = false;
        m_input.Queue(e);
    }
    if (m_ended) return false;

    m_renderer.SetTarget(m_window.Target(screen));
    World& world = m_runtime.GetWorld();
    // Paused (the game has heard so) with nothing waiting to be told: game time stands still, and
    // the time away is not made up afterwards.
    const bool frozen = m_input.Paused() && m_input.Pending() == 0;
    if (frozen) m_clock.Reset();
    if (frozen != m_frozen) {
        m_frozen = frozen;
        m_runtime.Service<AudioSystem>().Backend().SetSuspended(frozen);  // the sound stands still too
    }
    const int steps = frozen ? 0 : m_clock.Advance(elapsedSeconds);
    for (int i = 0; i < steps && !m_ended; ++i) {
        m_renderer.SetDrawing(i == steps - 1 && !m_minimised);
        m_runtime.Frame(kFixedStep);
        ++m_framesRun;
        if (world.QuitRequested() || (m_def.frameLimit != 0 && m_framesRun >= m_def.frameLimit))
            m_ended = true;
    }
    m_renderer.SetDrawing(true);
    if (m_minimised || frozen) {
        // Nothing moves: wait for the window instead of spinning (vsync may not pace us).
        if (!m_minimised) {
            m_renderer.Redraw();
            m_window.Present();
        }
        m_window.WaitForEvents(static_cast<int>(kFixedStep * 1000.0));
    } else {
        if (steps == 0) m_renderer.Redraw();
        m_window.Present();
    }
    return !m_ended;
}

std::uint64_t WindowLoop::Run(const std::function<bool()>& afterDisplayFrame) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // The first display frame runs the first game frame at once.
    double elapsed = kFixedStep;
    while (DisplayFrame(elapsed)) {
        if (afterDisplayFrame && !afterDisplayFrame()) break;
        if (!m_window.VsyncOn() && !m_minimised) {
            // Nothing paces presenting: wait out the rest of the game's frame instead of spinning.
            const int fps =
                m_runtime.GetWorld().TargetFrameRate() > 0 ? m_runtime.GetWorld().TargetFrameRate() : 60;
            const auto due = last + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(std::chrono::time_point_cast<Clock::duration>(due));
        }
        const auto now = Clock::now();
        elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    return m_framesRun;
}

}  // namespace engine
