// The offscreen picture the GL benchmarks draw into: SDL's offscreen window at the screen's size (no
// display needed; Mesa's llvmpipe on two threads unless LP_NUM_THREADS says otherwise) and the GL
// renderer of a runtime on it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/CanvasPass.h"

namespace bench {

struct OffscreenGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;

    /// Opens both, with this much multisampling; false after marking the benchmark skipped with the
    /// reason.
    bool Open(benchmark::State& state, engine::Runtime& runtime, glm::ivec2 screen, int samples) {
        ::setenv("LP_NUM_THREADS", "2", 0);
        engine::WindowDef def;
        def.offscreen = true;
        def.size = screen;
        def.vsync = false;
        def.samples = samples;
        std::string error;
        window = engine::Window::Open(def, &error);
        if (!window) {
            state.SkipWithError(("no OpenGL context: " + error).c_str());
            return false;
        }
        renderer = engine::GlRenderer::Create(runtime, &error);
        if (!renderer) {
            state.SkipWithError(error.c_str());
            return false;
        }
        engine::AddCanvasPass(*renderer, runtime);
        renderer->SetTarget(window->Target(screen));
        return true;
    }
    ~OffscreenGl() {
        renderer.reset();  // while its context is still there
        window.reset();
    }
};

}  // namespace bench
