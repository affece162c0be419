#include "engine/platform/Window.h"

#include <dlfcn.h>
#include <link.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL.h>

namespace engine {
namespace {

bool s_windowOpen = false;  // SDL's video side and the GL context are the process's: one window at a time

// The GL driver (Mesa's software rasteriser, and the LLVM it compiles shaders with, on machines
// without a GPU) keeps allocations for the life of the process and is unloaded when the last context
// goes, after which a leak report can no longer say whose they were. So once a context exists every
// library loaded stays loaded, and the leak checker of sanitizer builds ignores what those libraries
// keep (below); the engine's and the game's own allocations are still checked.
void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // Already loaded: this only marks it as never to be unloaded.
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Starts SDL's video side with stderr sent nowhere: on a machine without a display the libraries SDL
// tries (Wayland's client, X's) print their own complaints there, which tell a player nothing that
// the reason we give does not. SDL's own error text is kept for that reason.
bool StartVideoQuietly() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return started;
}

// SDL's drivers that show nothing: a visible window asked for lands there only when SDL found no
// display, unless the environment named the driver itself.
bool IsShowingNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool DriverNamedByEnvironment() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    return named && named[0] != '\0';
}

using Kind = WindowEvent::Kind;

// The events of one poll as the game sees them, positions in the screen's pixels.
class EventOut {
public:
    EventOut(std::vector<WindowEvent>& out, glm::ivec2 windowSize, glm::ivec2 screenSize)
        : m_out(out), m_windowSize(windowSize), m_screenSize(screenSize) {}

    glm::ivec2 WindowSize() const { return m_windowSize; }
    glm::vec2 Center() const { return glm::vec2(m_screenSize) * 0.5f; }
    // A point in window units, in the screen's pixels.
    glm::vec2 At(float x, float y) const { return WindowToScreen({x, y}, m_windowSize, m_screenSize); }

    void Pointer(Kind kind, PointerSource source, glm::vec2 position) {
        WindowEvent e;
        e.kind = kind;
        e.source = source;
        e.position = position;
        m_out.push_back(e);
    }
    void KeyEvent(Kind kind, Key key) {
        WindowEvent e;
        e.kind = kind;
        e.key = key;
        m_out.push_back(e);
    }
    void Plain(Kind kind) {
        WindowEvent e;
        e.kind = kind;
        m_out.push_back(e);
    }

private:
    std::vector<WindowEvent>& m_out;
    glm::ivec2 m_windowSize;
    glm::ivec2 m_screenSize;
};

// The finger that is the pointer: the first one down, until it lifts; other fingers are not seen.
struct Touch {
    SDL_FingerID finger = 0;
    bool down = false;
};

// Focus, minimising, restoring and closing of the window.
void AddWindowEvent(const SDL_WindowEvent& ev, EventOut& events) {
    switch (ev.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events.Plain(Kind::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.Plain(Kind::FocusGained);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            events.Plain(Kind::Minimised);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            events.Plain(Kind::Restored);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            events.Plain(Kind::CloseRequested);
            break;
        default:
            break;
    }
}

// The left button and the mouse's moves. Touches also arrive as mouse events from the touch "mouse":
// those are left to the finger events, so a touch is one tap, not two.
void AddMouseEvent(const SDL_Event& ev, EventOut& events) {
    if (ev.type == SDL_MOUSEMOTION) {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
        events.Pointer(Kind::PointerMove, PointerSource::Mouse,
                       events.At(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        return;
    }
    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
    events.Pointer(ev.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, PointerSource::Mouse,
                   events.At(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
}

// The pointer finger going down, moving and lifting (finger positions are fractions of the window).
void AddFingerEvent(const SDL_TouchFingerEvent& ev, Touch& touch, EventOut& events) {
    const bool down = ev.type == SDL_FINGERDOWN;
    if (down && !touch.down) {
        touch.down = true;
        touch.finger = ev.fingerId;
    } else if (!touch.down || ev.fingerId != touch.finger || down) {
        return;
    }
    const glm::ivec2 windowSize = events.WindowSize();
    const glm::vec2 position =
        events.At(ev.x * static_cast<float>(windowSize.x), ev.y * static_cast<float>(windowSize.y));
    Kind kind = Kind::PointerMove;
    if (down) kind = Kind::PointerDown;
    if (ev.type == SDL_FINGERUP) {
        kind = Kind::PointerUp;
        touch.down = false;
    }
    events.Pointer(kind, PointerSource::Touch, position);
}

// Escape (and Android's back), Space (also a tap at the screen's centre) and F11 (full screen on and
// off, on the press); repeats of a held key are not seen.
void AddKeyEvent(const SDL_KeyboardEvent& ev, Window& window, EventOut& events) {
    if (ev.repeat != 0) return;
    const bool down = ev.type == SDL_KEYDOWN;
    const Kind kind = down ? Kind::KeyDown : Kind::KeyUp;
    switch (ev.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            events.KeyEvent(kind, Key::Escape);
            break;
        case SDLK_SPACE:
            events.KeyEvent(kind, Key::Space);
            events.Pointer(down ? Kind::PointerDown : Kind::PointerUp, PointerSource::Keyboard,
                           events.Center());
            break;
        case SDLK_F11:
            if (down) window.SetFullscreen(!window.IsFullscreen());
            events.KeyEvent(kind, Key::F11);
            break;
        default:
            break;
    }
}

}  // namespace

glm::ivec4 FitPicture(glm::ivec2 area, glm::ivec2 picture) {
    if (area.x <= 0 || area.y <= 0 || picture.x <= 0 || picture.y <= 0) return {0, 0, area.x, area.y};
    // Compare in whole numbers: the usual sizes fill the area exactly, with no stray bar of one pixel.
    glm::ivec2 size;
    if (static_cast<std::int64_t>(area.x) * picture.y <= static_cast<std::int64_t>(area.y) * picture.x) {
        size = {area.x, static_cast<int>(static_cast<std::int64_t>(area.x) * picture.y / picture.x)};
    } else {
        size = {static_cast<int>(static_cast<std::int64_t>(area.y) * picture.x / picture.y), area.y};
    }
    size = glm::max(size, glm::ivec2(1));
    return {(area.x - size.x) / 2, (area.y - size.y) / 2, size.x, size.y};
}

glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 screenSize) {
    const glm::ivec4 picture = FitPicture(windowSize, screenSize);
    if (picture.z <= 0 || picture.w <= 0) return glm::vec2(0.0f);
    // The picture's lower-left corner, measured from the window's top.
    const float bottom = static_cast<float>(windowSize.y - picture.y);
    glm::vec2 local((point.x - static_cast<float>(picture.x)) / static_cast<float>(picture.z),
                    (bottom - point.y) / static_cast<float>(picture.w));
    local = glm::clamp(local, glm::vec2(0.0f), glm::vec2(1.0f));
    return local * glm::vec2(screenSize);
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool offscreen = false;
    int samples = 0;
    Touch touch;

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s_windowOpen = false;
    }
};

Window::Window(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (s_windowOpen) return fail("a window is open already");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // The driver is chosen when video starts; the hint is taken back at once so a later window in
    // this process chooses afresh (SDL_VIDEODRIVER in the environment still wins over both).
    if (def.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const bool started = StartVideoQuietly();
    if (def.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started)
        return fail(std::string("no display to open a window on (SDL video: ") + SDL_GetError() + ")");
    if (!def.offscreen && IsShowingNothing(SDL_GetCurrentVideoDriver()) && !DriverNamedByEnvironment()) {
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no display to open a window on (SDL found none and fell back to its " + driver +
                    " driver)");
    }
    s_windowOpen = true;
    auto impl = std::make_unique<Impl>();
    impl->offscreen = def.offscreen || std::string(SDL_GetCurrentVideoDriver()) == "offscreen";

    glm::ivec2 size = glm::max(def.size, glm::ivec2(16));
    SDL_Rect usable;
    if (!impl->offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the window's frame; keep the shape asked for.
        const float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(size.x),
                                    0.92f * static_cast<float>(usable.h) / static_cast<float>(size.y)});
        size = glm::max(glm::ivec2(glm::round(glm::vec2(size) * fit)), glm::ivec2(16));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen && !impl->offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string problem;
    // Multisampled first, then plain: not every driver (or offscreen surface) has multisampling.
    for (int samples : {std::max(0, def.samples), 0}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.x, size.y, flags);
        if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context) {
            impl->samples = samples;
            break;
        }
        problem = SDL_GetError();
        if (impl->window) SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
        if (samples == 0) break;
    }
    if (!impl->context) return fail("no OpenGL 3.3 core context (SDL: " + problem + ")");
    KeepLoadedLibraries();
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_SetWindowMinimumSize(impl->window, 90, 160);
    if (def.vsync) {
        // Adaptive first (a late frame tears instead of waiting a whole refresh), then plain.
        impl->vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

glm::ivec2 Window::Size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_impl->window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return {w, h};
}

RenderTarget Window::Target(glm::ivec2 screenSize) const {
    RenderTarget target;
    target.drawableSize = DrawableSize();
    target.picture = FitPicture(target.drawableSize, screenSize);
    return target;
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
    if (m_impl->offscreen || fullscreen == IsFullscreen()) return;
    SDL_SetWindowFullscreen(m_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::VsyncOn() const {
    return m_impl->vsync;
}

bool Window::IsOffscreen() const {
    return m_impl->offscreen;
}

std::string Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

int Window::Samples() const {
    return m_impl->samples;
}

void Window::Present() {
    SDL_GL_SwapWindow(m_impl->window);
}

void Window::WaitForEvents(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::PollEvents(glm::ivec2 screenSize, std::vector<WindowEvent>& out) {
    EventOut events(out, Size(), screenSize);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                events.Plain(Kind::CloseRequested);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                events.Plain(Kind::Minimised);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                events.Plain(Kind::Restored);
                break;
            case SDL_WINDOWEVENT:
                AddWindowEvent(ev.window, events);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                AddMouseEvent(ev, events);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                AddFingerEvent(ev.tfinger, m_impl->touch, events);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                AddKeyEvent(ev.key, *this, events);
                break;
            default:
                break;
        }
    }
}

}  // namespace engine

// Read by the leak checker of sanitizer builds (see KeepLoadedLibraries); unused otherwise.
// The sanitizer runtime looks the function up by this reserved name.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
    return "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n";
}
