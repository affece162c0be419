// The desktop window: SDL2 with an OpenGL 3.3 core context, high-DPI aware, vsync on where the driver
// allows. The game's picture keeps the runtime screen's aspect (9:16) at any window size, centred,
// with bars beside or above it; F11 switches between a window and the desktop's full screen.
//
// Input arrives as WindowEvents in the screen's pixels (origin at the bottom-left corner of the
// picture, y up, the runtime's screen size), whatever the window's size or pixel density: a left click,
// a touch (the first finger) or Space is a pointer press and release (Space at the screen's centre, and
// also a key); Escape (and a phone's back button) is a key. A press in the bars counts at the
// picture's nearest edge.
//
// Offscreen (WindowDef::offscreen, or SDL_VIDEODRIVER=offscreen) there is no display at all: SDL draws
// into memory through EGL, the same pixels as on screen, for screenshots of headless runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"

namespace engine {

struct WindowDef {
    std::string title = "pipeskate";
    /// Window size in the desktop's units (pixels on ordinary displays, more on high-DPI ones); shrunk,
    /// keeping its shape, when the display is smaller.
    glm::ivec2 size{540, 960};
    bool resizable = true;
    /// Starts on the desktop's full screen.
    bool fullscreen = false;
    bool vsync = true;
    /// Multisampling for smooth edges; falls back to none when the driver has no such surface.
    int samples = 4;
    /// SDL's offscreen video driver: no display needed, nothing shown.
    bool offscreen = false;
};

/// The largest rectangle of the picture's aspect inside an area, centred: x, y of its lower-left
/// corner, width, height. The whole area when either size is empty.
glm::ivec4 FitPicture(glm::ivec2 area, glm::ivec2 picture);
/// A point of the window (window units, origin at the top-left, y down) in the screen's pixels
/// (origin at the bottom-left of the picture, y up), clamped into the picture.
glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 screenSize);

/// Where a pointer press came from; a press is released only by the source that made it.
enum class PointerSource : std::uint8_t { Mouse, Touch, Keyboard };

struct WindowEvent {
    enum class Kind : std::uint8_t {
        PointerDown,
        PointerUp,
        PointerMove,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained,
        Minimised,
        Restored,
        CloseRequested,
    };
    Kind kind = Kind::PointerMove;
    glm::vec2 position{0.0f};  ///< pointer events: screen pixels
    Key key = Key::Other;      ///< key events
    PointerSource source = PointerSource::Mouse;
};

class Window {
public:
    /// Opens the window and makes its GL context current on this thread; nullptr with a one-line
    /// reason in *error when there is no display or no OpenGL 3.3. A visible window (not offscreen)
    /// that SDL could only put on a driver showing nothing (offscreen, dummy) counts as no display,
    /// unless SDL_VIDEODRIVER named that driver. One window at a time.
    static std::unique_ptr<Window> Open(const WindowDef& def, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Window units.
    glm::ivec2 Size() const;
    /// Pixels of the GL surface (more than Size on high-DPI displays).
    glm::ivec2 DrawableSize() const;
    /// What a renderer draws to for a screen of this size: the surface, and the picture on it.
    RenderTarget Target(glm::ivec2 screenSize) const;

    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    /// Whether presenting waits for the display's refresh.
    bool VsyncOn() const;
    bool IsOffscreen() const;
    /// SDL's video driver ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;
    /// Multisamples of the surface actually made (0: none).
    int Samples() const;

    /// Shows what was drawn since the last call (waiting for the display's refresh with vsync).
    void Present();
    /// Appends the events that arrived since the last call, positions in a screen of screenSize. F11
    /// also switches full screen here.
    void PollEvents(glm::ivec2 screenSize, std::vector<WindowEvent>& out);
    /// Sleeps until an event arrives or the time passes.
    void WaitForEvents(int milliseconds);

private:
    struct Impl;

    explicit Window(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
