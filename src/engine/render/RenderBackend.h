// What every drawing backend shares: a System in Phase::Render that gathers the frame's DrawList and
// has the backend draw it, the switch the window loop uses to skip frames nobody will see, the
// interface passes drawn over the picture in the order they were added (AddOverlay, or AdoptOverlay
// for a pass the backend keeps: the canvas layer's pass, added first by whoever makes the backend), and
// the screenshot taken at a chosen frame.
//
// Frame numbers here count from 0 like the taps file and the trace (frame n is the world's frame
// count n + 1).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Runtime;

/// Where a backend draws: a surface of drawableSize pixels, the picture in the rectangle (x, y from the
/// bottom-left corner, width, height) and bars of RenderSettings::barColor around it.
struct RenderTarget {
    glm::ivec2 drawableSize{0};
    glm::ivec4 picture{0};
};

class RenderBackend : public System {
public:
    enum class CaptureState {
        None,     ///< no screenshot asked for
        Pending,  ///< asked for, its frame not drawn yet
        Written,  ///< the PNG is written
        Failed,   ///< see CaptureMessage
    };

    ~RenderBackend() override;
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    RenderSettings& Settings() { return m_settings; }
    const RenderSettings& Settings() const { return m_settings; }

    void SetTarget(const RenderTarget& target) { m_target = target; }
    const RenderTarget& Target() const { return m_target; }

    /// While off, frames are not drawn (a frame with a screenshot due still is). The window loop turns
    /// it off for the catch-up frames of a display frame, all but the last.
    void SetDrawing(bool drawing) { m_drawing = drawing; }
    bool Drawing() const { return m_drawing; }
    /// Frames drawn so far.
    std::uint64_t FramesDrawn() const { return m_framesDrawn; }
    /// Draws the last gathered frame again, with no game frame in between (a display faster than the
    /// game's step); nothing before the first frame.
    void Redraw();

    /// Writes a PNG of frame `frame` (counted from 0) to path once it is drawn; replaces an earlier
    /// request. A frame already past fails at once.
    void CaptureAt(std::uint64_t frame, std::filesystem::path path);
    CaptureState Capture() const { return m_captureState; }
    /// Why the capture failed, or where it was written.
    const std::string& CaptureMessage() const { return m_captureMessage; }

    /// Adds a pass drawn over the 3D picture each drawn frame, after the passes added before. The pass
    /// must outlive its membership (RemoveOverlay before it goes).
    void AddOverlay(OverlayPass& pass);
    /// Adds a pass as AddOverlay does and keeps it: it goes with the backend and RemoveOverlay leaves it.
    void AdoptOverlay(std::unique_ptr<OverlayPass> pass);
    void RemoveOverlay(OverlayPass& pass);

    /// The frame last gathered (empty while the backend does not gather).
    const DrawList& LastDrawList() const { return m_list; }

    void RunPhase(Phase phase) final;

protected:
    /// Registers in the runtime's Phase::Render. With gather false the scene is never gathered (the
    /// null backend in ordinary headless runs).
    RenderBackend(Runtime& runtime, bool gather);

    /// The interface passes in painting order.
    const std::vector<OverlayPass*>& Overlays() const { return m_overlays; }

    /// Draws the list and the interface passes to the target.
    virtual void Draw(const DrawList& list) = 0;
    /// Writes the picture just drawn as a PNG.
    virtual bool WriteCapture(const std::filesystem::path& path, std::string* error) = 0;

private:
    Runtime& m_runtime;
    RenderSettings m_settings;
    RenderTarget m_target;
    DrawList m_list;
    std::vector<std::unique_ptr<OverlayPass>> m_adopted;
    std::vector<OverlayPass*> m_overlays;
    std::optional<std::uint64_t> m_captureFrame;
    std::filesystem::path m_capturePath;
    CaptureState m_captureState = CaptureState::None;
    std::string m_captureMessage;
    std::uint64_t m_framesDrawn = 0;
    bool m_gather;
    bool m_drawing = true;
    bool m_gathered = false;  // m_list holds a frame
};

}  // namespace engine
