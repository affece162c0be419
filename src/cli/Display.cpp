/*
 * Opens the window and then the GL renderer as a pair, so a failed Open leaves neither behind.
 * After that it either sets up the real-time loop or keeps drawing switched off until the frame to
 * capture. CaptureStatus is for after the run, when it turns the renderer's capture state into an
 * exit status.
 */
#include "cli/Display.h"

#include <cstdio>

#include "engine/ui/CanvasPass.h"

namespace {

// A software rasteriser: multisampling there costs more than the rest of the frame.
bool IsSoftwareRenderer(const std::string& description) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (description.find(name) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

bool Display::Open(engine::Runtime& runtime, const RunOptions& options, std::string* error) {
    engine::WindowDef def;
    def.offscreen = !options.windowed;
    def.size = options.screen;
    def.vsync = options.windowed;
    // Runs again only for an offscreen window that reports samples on a software renderer: the
    // renderer's description is known only once a window exists, so the first pair is dropped and
    // a second asked for with samples at 0.
    for (;;) {
        window = engine::Window::Open(def, error);
        if (!window) return false;
        renderer = engine::GlRenderer::Create(runtime, error);
        if (!renderer) {
            window.reset();
            return false;
        }
        engine::AddCanvasPass(*renderer, runtime);
        // Smooth edges are worth one screenshot's time, not every frame on a software rasteriser.
        if (!options.windowed || window->Samples() == 0 || !IsSoftwareRenderer(renderer->Description()))
            break;
        // The renderer goes before the window, the reverse of how they were made, because GL
        // objects need their context alive to be freed.
        renderer.reset();
        window.reset();
        def.samples = 0;
    }
    renderer->SetTarget(window->Target(runtime.ScreenSize()));
    if (options.screenshot) renderer->CaptureAt(options.screenshotFrame, *options.screenshot);
    if (options.windowed) {
        engine::LoopDef loopDef;
        loopDef.frameLimit = FrameLimit(options).value_or(0);
        loop.emplace(runtime, *window, *renderer, loopDef);
    } else {
        renderer->SetDrawing(false);  // only the screenshot's frame is drawn
    }
    return true;
}

int Display::CaptureStatus(const RunOptions& options, std::uint64_t framesRun) const {
    using State = engine::RenderBackend::CaptureState;
    if (!renderer) return 0;
    switch (renderer->Capture()) {
        case State::None:
            return 0;
        case State::Written:
            std::fprintf(stderr, "pipeskate: wrote frame %llu to %s\n",
                         static_cast<unsigned long long>(options.screenshotFrame),
                         renderer->CaptureMessage().c_str());
            return 0;
        // Still pending means the run was shorter than the requested frame, which counts as a
        // failure.
        case State::Pending:
            std::fprintf(stderr,
                         "pipeskate: --at-frame: the run ended after %llu frames, before frame %llu\n",
                         static_cast<unsigned long long>(framesRun),
                         static_cast<unsigned long long>(options.screenshotFrame));
            return 1;
        // Leaves the switch so that the renderer's own message is printed below.
        case State::Failed:
            break;
    }
    std::fprintf(stderr, "pipeskate: %s\n", renderer->CaptureMessage().c_str());
    return 1;
}
