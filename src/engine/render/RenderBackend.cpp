/*
 * Drives one frame of drawing from the render phase: gather the list if asked to, call the
 * backend's Draw, count the frame, then write a screenshot if one is due. Overlay passes are held
 * as plain pointers in painting order, with adopted ones also owned here. A capture request is a
 * single slot that ends as written or failed.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace engine {

RenderBackend::RenderBackend(Runtime& runtime, bool gather) : m_runtime(runtime), m_gather(gather) {
    m_runtime.GetWorld().AddSystem(Phase::Render, *this);
}

RenderBackend::~RenderBackend() {
    m_runtime.GetWorld().RemoveSystem(*this);
}

void RenderBackend::AddOverlay(OverlayPass& pass) {
    if (std::find(m_overlays.begin(), m_overlays.end(), &pass) == m_overlays.end())
        m_overlays.push_back(&pass);
}

void RenderBackend::AdoptOverlay(std::unique_ptr<OverlayPass> pass) {
    AddOverlay(*pass);
    m_adopted.push_back(std::move(pass));
}

void RenderBackend::RemoveOverlay(OverlayPass& pass) {
    const auto adopted = [&pass](const std::unique_ptr<OverlayPass>& p) { return p.get() == &pass; };
    // An adopted pass stays listed because its ownership stays here too.
    if (std::none_of(m_adopted.begin(), m_adopted.end(), adopted)) std::erase(m_overlays, &pass);
}

void RenderBackend::CaptureAt(std::uint64_t frame, std::filesystem::path path) {
    m_capturePath = std::move(path);
    const std::uint64_t begun = m_runtime.GetWorld().GetTime().frameCount;  // frames 0 .. begun - 1 are past
    if (frame < begun) {
        // Even a refused request cancels the one that was pending.
        m_captureFrame.reset();
        m_captureState = CaptureState::Failed;
        m_captureMessage = "screenshot of frame " + std::to_string(frame) + ": that frame is already past";
        return;
    }
    m_captureFrame = frame;
    m_captureState = CaptureState::Pending;
    m_captureMessage.clear();
}

void RenderBackend::RunPhase(Phase phase) {
    if (phase != Phase::Render) return;
    // The count already includes the frame being run: a count of 11 means frame 10.
    const std::uint64_t frame = m_runtime.GetWorld().GetTime().frameCount - 1;
    const bool captureNow = m_captureFrame && *m_captureFrame == frame;
    if (!m_drawing && !captureNow) return;
    if (m_gather) {
        m_list.Gather(m_runtime);
        m_gathered = true;
    }
    Draw(m_list);
    ++m_framesDrawn;
    if (!captureNow) return;
    // Cleared before writing, so a failed write is not retried.
    m_captureFrame.reset();
    std::string error;
    if (WriteCapture(m_capturePath, &error)) {
        m_captureState = CaptureState::Written;
        m_captureMessage = m_capturePath.string();
    } else {
        m_captureState = CaptureState::Failed;
        m_captureMessage = "screenshot " + m_capturePath.string() + ": " + error;
        Log::Error(m_captureMessage);
    }
}

void RenderBackend::Redraw() {
    // Without gathering this flag is never set, so nothing is redrawn. A redraw neither counts as
    // a drawn frame nor takes a screenshot.
    if (!m_gathered) return;
    Draw(m_list);
}

}  // namespace engine
