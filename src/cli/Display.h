// What shows the run: nothing for a plain headless run; an offscreen window and the GL renderer for a
// headless screenshot; a window on the display, its renderer and the real-time loop for play. Made
// after the runtime (and so gone before it) and before the first scene opens, so the window's input
// is fed ahead of the interface's pointer routing in each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/RunOptions.h"
#include "engine/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/GlRenderer.h"

struct Display {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::optional<engine::WindowLoop> loop;

    /// Opens the window and the renderer the options ask for (a window on the display, or offscreen
    /// for a screenshot); false, with *error set, when either cannot be had.
    bool Open(engine::Runtime& runtime, const RunOptions& options, std::string* error);
    /// 0 when no screenshot was asked for or it was written; else 1 after saying why.
    int CaptureStatus(const RunOptions& options, std::uint64_t framesRun) const;
};
