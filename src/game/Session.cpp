#include "game/Session.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/GlRenderer.h"
#include "engine/store/FolderLock.h"
#include "game/Game.h"
#include "game/app/AutoPlayer.h"
#include "game/app/GameManger.h"
#include "game/app/LevelPlot.h"
#include "game/app/LevelTemplate.h"
#include "game/app/UserData.h"
#include "game/ride/Map.h"
#include "game/ride/Peaple.h"
#include "game/ride/Pipe.h"

namespace {

constexpr const char* kStartupScene = "Startup";
// Frames a plot without a ride waits once the runner stands on its pipe, so every pipe has hung
// its ropes.
constexpr int kPlotSettleFrames = 2;

// The pipe whose end lies farthest from where the runner starts: running off its end is the end of
// the level.
Map::PipePlace FarthestPipe(const Map& map) {
    Map::PipePlace best;
    const Pipe* first = map.rightPipeList.empty() ? nullptr : map.rightPipeList.front().Get();
    if (!first || !first->spline) return best;
    const glm::vec3 start = first->spline->PointAt(0.0f);
    float farthest = -1.0f;
    for (bool right : {true, false}) {
        const auto& row = right ? map.rightPipeList : map.leftPipeList;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Pipe* pipe = row[i].Get();
            if (!pipe || !pipe->spline) continue;
            const glm::vec3 d = pipe->spline->PointAt(1.0f) - start;
            const float along = glm::length(glm::vec2(d.x, d.z));
            if (along > farthest) {
                farthest = along;
                best = {right, static_cast<int>(i)};
            }
        }
    }
    return best;
}

// What the summary reports, read from the trace as the run goes: every event of interest is in it,
// and reading it right after each frame still finds the map the events were about.
class RunWatch {
public:
    void Scan(const engine::Trace& trace) {
        const auto& events = trace.Events();
        for (; m_seen < events.size(); ++m_seen) {
            const auto& e = events[m_seen];
            const std::string name = e.value("event", "");
            if (name == "pass") {
                if (e.value("right", false)) {
                    ++passesRight;
                    comboMax = std::max(comboMax, ++m_combo);
                } else {
                    ++passesWrong;
                    m_combo = 0;
                }
            } else if (name == "diamond_picked") {
                ++diamondsPicked;
            } else if (name == "fever_start") {
                ++fevers;
            } else if (name == "result_screen") {
                if (!resultFrame) resultFrame = e.value("frame", std::uint64_t{0});
                lastResultFrame = e.value("frame", std::uint64_t{0});
                ++resultScreens;
            } else if (name == "death") {
                const Map* map = Map::Inst.Get();
                if (map && e.value("cause", "") == "end") {
                    const Map::PipePlace last = FarthestPipe(*map);
                    if (last.index >= 0 && e.value("row", "") == (last.right ? "right" : "left") &&
                        e.value("pipe", -1) == last.index) {
                        finished = true;
                    }
                }
            } else if (name == "level_load") {
                m_combo = 0;
            }
        }
    }

    int passesRight = 0;
    int passesWrong = 0;
    int comboMax = 0;
    int diamondsPicked = 0;
    int fevers = 0;
    std::optional<std::uint64_t> resultFrame;
    std::uint64_t lastResultFrame = 0;
    int resultScreens = 0;
    bool finished = false;

private:
    std::size_t m_seen = 0;
    int m_combo = 0;
};

nlohmann::ordered_json Summary(engine::Runtime& runtime, std::uint64_t frames, const RunWatch& watch) {
    nlohmann::ordered_json s;
    s["frames"] = frames;
    s["level"] = GameManger::LevelId;
    if (GameManger::levelTmp) {
        s["map"] = GameManger::levelTmp->map;
    } else {
        s["map"] = nullptr;
    }
    // Every end of a ride asks for the result screen in its fail form; nothing asks for a win.
    s["outcome"] = watch.resultFrame ? "fail" : "none";
    if (watch.resultFrame) {
        s["result_frame"] = *watch.resultFrame;
    } else {
        s["result_frame"] = nullptr;
    }
    s["rides"] = runtime.GetTrace().Count("level_load");
    s["passes_right"] = watch.passesRight;
    s["passes_wrong"] = watch.passesWrong;
    s["combo_max"] = watch.comboMax;
    s["fevers"] = watch.fevers;
    s["diamonds_picked"] = watch.diamondsPicked;
    s["diamonds_saved"] = UserData::diamond.GetInt();
    s["finished"] = watch.finished;
    return s;
}

// How many frames the run may take at most; none for no limit.
std::optional<std::uint64_t> FrameLimit(const SessionOptions& options) {
    if (options.frames) return options.frames;
    if (options.untilResult || options.plotLevel) return kWaitingFrames;
    if (options.autoplay) return kAutoplayFrames * static_cast<std::uint64_t>(options.rides);
    // A headless screenshot with nothing else to wait for ends with its frame.
    if (options.screenshot && !options.windowed) return options.screenshotFrame + 1;
    return std::nullopt;
}

// A software rasteriser: multisampling there costs more than the rest of the frame.
bool IsSoftwareRenderer(const std::string& description) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (description.find(name) != std::string::npos) return true;
    }
    return false;
}

// What shows the run: nothing for a plain headless run; an offscreen window and the GL renderer for a
// headless screenshot; a window on the display, its renderer and the real-time loop for play. Made
// after the runtime (and so gone before it) and before the first scene opens, so the window's input
// is fed ahead of the interface's pointer routing in each frame.
struct Display {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::optional<engine::WindowLoop> loop;

    bool Open(engine::Runtime& runtime, const SessionOptions& options, std::string* error) {
        engine::WindowDef def;
        def.offscreen = !options.windowed;
        def.size = options.screen;
        def.vsync = options.windowed;
        for (;;) {
            window = engine::Window::Open(def, error);
            if (!window) return false;
            renderer = engine::GlRenderer::Create(runtime, error);
            if (!renderer) {
                window.reset();
                return false;
            }
            // Smooth edges are worth one screenshot's time, not every frame on a software rasteriser.
            if (!options.windowed || window->Samples() == 0 || !IsSoftwareRenderer(renderer->Description()))
                break;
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

    // 0 when no screenshot was asked for or it was written; else 1 after saying why.
    int CaptureStatus(const SessionOptions& options, std::uint64_t framesRun) const {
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
            case State::Pending:
                std::fprintf(stderr,
                             "pipeskate: --at-frame: the run ended after %llu frames, before frame %llu\n",
                             static_cast<unsigned long long>(framesRun),
                             static_cast<unsigned long long>(options.screenshotFrame));
                return 1;
            case State::Failed:
                break;
        }
        std::fprintf(stderr, "pipeskate: %s\n", renderer->CaptureMessage().c_str());
        return 1;
    }
};

// SIGINT and SIGTERM end the run at the end of the current frame, as a quit does; a second SIGINT
// (the impatient Ctrl+C) ends it at once. Installed for the frame loop, after the window and the sound
// have set up theirs, and put back afterwards.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    if (g_stopSignal != 0 && signal == SIGINT) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    g_stopSignal = signal;
}

class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the run to stop, or 0.
    static int Received() { return g_stopSignal; }

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

// Collects what the plot shows while the run goes: the level as it stands before the ride (ropes
// still hanging, pickups not taken), then the runner's path.
class PlotRecorder {
public:
    /// Called after each frame; true once there is nothing more to wait for (no ride to watch).
    bool AfterFrame(bool riding) {
        Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
        if (!m_plot) {
            if (!runner || !Map::Inst.IsLive()) return false;
            if (++m_settled < kPlotSettleFrames) return false;
            m_plot = LevelPlot::FromMap(*Map::Inst);
            return !riding;
        }
        if (runner && runner->IsStart && !runner->IsDead) m_path.push_back(runner->GetTransform().Position());
        return false;
    }

    /// Writes the plot; 0, or 1 after saying why.
    int Write(const std::filesystem::path& file, std::int32_t level) {
        if (!m_plot) {
            std::fprintf(stderr, "pipeskate: level %d never stood ready to be plotted\n", level);
            return 1;
        }
        std::string title = "level " + std::to_string(level);
        if (GameManger::levelTmp) title += " (map " + std::to_string(GameManger::levelTmp->map) + ")";
        m_plot->SetTitle(title);
        m_plot->SetPath(std::move(m_path));
        std::string error;
        if (!m_plot->WritePng(file, &error)) {
            std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
            return 1;
        }
        const glm::ivec2 size = m_plot->Size();
        std::fprintf(stderr, "pipeskate: plotted level %d to %s (%dx%d)\n", level, file.c_str(), size.x,
                     size.y);
        return 0;
    }

private:
    std::optional<LevelPlot> m_plot;
    std::vector<glm::vec3> m_path;
    int m_settled = 0;
};

}  // namespace

std::filesystem::path DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pipeskate";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "pipeskate";
    }
    return std::filesystem::current_path() / "pipeskate-save";
}

bool IsLevelNumber(std::int32_t level) {
    return LevelTemplate::Tem(level) != nullptr;
}

// NOLINTNEXTLINE(readability-function-size): to be split with the run into its concepts
int Run(const SessionOptions& requested) {
    SessionOptions options = requested;
    if (!std::filesystem::is_directory(options.assets)) {
        std::fprintf(stderr, "pipeskate: assets folder %s not found (use --assets DIR)\n",
                     options.assets.c_str());
        return 2;
    }
    engine::RuntimeConfig config;
    config.assetsRoot = options.assets;
    config.saveDir = options.saveDir;
    config.screenSize = options.screen;
    config.seed = options.seed;

    std::optional<engine::TapScript> script;
    if (options.taps) {
        std::string error;
        script = engine::TapScript::Load(*options.taps, options.screen, &error);
        if (!script) {
            std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
            return 2;
        }
    }

    // Held until the runtime's last flush is done. Every run that opens the save folder takes it, --level
    // ones too: they still count diamonds and keep the switches.
    std::optional<engine::FolderLock> saveLock;
    if (!options.saveDir.empty()) {
        saveLock.emplace(options.saveDir);
        if (saveLock->GetState() == engine::FolderLock::State::InUse) {
            std::fprintf(stderr, "pipeskate: the save folder %s is in use by another game\n",
                         options.saveDir.c_str());
            return 1;
        }
    }
    ResetGameStatics();
    engine::AudioSystem::SetDefaultBackend(engine::AudioBackendKind::SdlMixer);
    engine::Log::SetForcedOn(options.log);
    const std::optional<std::int32_t> level = options.plotLevel ? options.plotLevel : options.level;
    if (level) GameManger::StartLevelOverride = *level;
    int status = 0;
    {
        engine::Runtime runtime(config);
        RegisterGameComponents(runtime.Registry());
        engine::Trace& trace = runtime.GetTrace();
        if (options.trace) {
            std::string error;
            if (!trace.OpenFile(*options.trace, &error)) {
                std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
                return 2;
            }
        }
        // The summary is read from the trace, so it is kept in memory also when it goes to a file.
        trace.KeepInMemory();
        if (script) runtime.SetTapScript(std::move(*script));

        Display display;
        if (options.windowed || options.screenshot) {
            std::string error;
            if (!display.Open(runtime, options, &error)) {
                if (!options.windowed) {
                    std::fprintf(stderr, "pipeskate: --screenshot: %s\n", error.c_str());
                    return 1;
                }
                std::fprintf(stderr, "pipeskate: %s; the bot rides a level headless instead\n",
                             error.c_str());
                options.windowed = false;
                options.screenshot.reset();
                // Nobody hears a ride run at the machine's pace: the demo keeps to the silent mixer.
                engine::AudioSystem::SetDefaultBackend(engine::AudioBackendKind::Simulated);
                options.autoplay = true;
                if (!options.frames) options.untilResult = true;
            }
        }

        if (!runtime.OpenSceneNow(kStartupScene)) {
            std::fprintf(stderr, "pipeskate: the start-up scene \"%s\" could not be opened\n", kStartupScene);
            return 1;
        }
        // Made after the runtime's own input phase exists, so the bot's presses come after the script's.
        std::optional<AutoPlayer> bot;
        if (options.autoplay) {
            bot.emplace(runtime);
            bot->SetRides(options.rides);
        }
        std::optional<PlotRecorder> plot;
        if (options.plotLevel) plot.emplace();

        engine::World& world = runtime.GetWorld();
        const std::optional<std::uint64_t> limit = FrameLimit(options);
        const bool untilResult = options.untilResult || (options.plotLevel && options.autoplay);
        RunWatch watch;
        std::uint64_t frames = 0;
        const StopSignals stopSignals;
        // After each headless frame, or each display frame of a window: false ends the run.
        auto goOn = [&]() {
            watch.Scan(trace);
            if (StopSignals::Received() != 0) return false;
            if (limit && frames >= *limit) return false;
            if (plot && plot->AfterFrame(options.autoplay)) return false;
            if (untilResult && watch.resultFrame) return false;
            // A few frames after the last result screen is made, so that it has opened (and reported
            // the level's end) before the run stops.
            return !(options.rides > 1 && watch.resultScreens >= options.rides &&
                     frames >= watch.lastResultFrame + 4);
        };
        if (display.loop) {
            display.loop->Run([&] {
                frames = display.loop->FramesRun();
                return !world.QuitRequested() && goOn();
            });
            frames = display.loop->FramesRun();
        } else {
            do {
                runtime.Frame();
                ++frames;
            } while (!world.QuitRequested() && goOn());
        }
        if (const int signal = StopSignals::Received(); signal != 0) {
            trace.Event("quit", {{"signal", signal == SIGINT ? "SIGINT" : "SIGTERM"}});
        } else if (world.QuitRequested()) {
            trace.Event("quit");
        }
        if (plot) status = plot->Write(options.plotFile, *options.plotLevel);
        if (const int shot = display.CaptureStatus(options, frames); shot != 0) status = shot;
        std::string line = Summary(runtime, frames, watch).dump();
        std::printf("%s\n", line.c_str());
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "pipeskate: cannot write the summary to the standard output\n");
            status = 1;
        }
        if (std::string error; !trace.CloseFile(&error)) {
            std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
            status = 1;
        }
        // A stop by a signal ends as the shell reports a process the signal ended.
        if (StopSignals::Received() != 0) status = 128 + StopSignals::Received();
    }
    ResetGameStatics();
    return status;
}

int CheckContent(const std::filesystem::path& assets) {
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "pipeskate: assets folder %s not found\n", assets.c_str());
        return 2;
    }
    engine::RuntimeConfig config;
    config.assetsRoot = assets;
    engine::Runtime runtime(config);
    RegisterGameComponents(runtime.Registry());
    engine::World scratch;
    std::vector<std::string> problems = runtime.GetContent().CheckAll(scratch);
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    if (problems.empty()) {
        std::printf("content ok: %s\n", assets.c_str());
        return 0;
    }
    std::fprintf(stderr, "%zu problem(s) in %s\n", problems.size(), assets.c_str());
    return 1;
}
