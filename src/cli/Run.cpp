#include "cli/Run.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "cli/AutoPlayer.h"
#include "cli/Display.h"
#include "cli/PlotRecorder.h"
#include "cli/RunSummary.h"
#include "cli/StopSignals.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/layers/EngineComponents.h"
#include "engine/store/FolderLock.h"
#include "game/Game.h"
#include "game/app/GameManger.h"
#include "game/app/RunStats.h"

namespace {

constexpr const char* kStartupScene = "Startup";

// The taps file as a script; none when there is none to read. *status is 2 after saying why it
// could not be read.
std::optional<engine::TapScript> LoadTaps(const RunOptions& options, int* status) {
    if (!options.taps) return std::nullopt;
    std::string error;
    std::optional<engine::TapScript> script = engine::TapScript::Load(*options.taps, options.screen, &error);
    if (!script) {
        std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
        *status = 2;
    }
    return script;
}

// Opens the trace file when one is asked for; false after saying why it cannot be written.
bool OpenTrace(engine::Trace& trace, const RunOptions& options) {
    if (!options.trace) return true;
    std::string error;
    if (!trace.OpenFile(*options.trace, &error)) {
        std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Opens what shows the run when it needs one. A window that cannot be had turns the run into the
// headless demo ride (the options say so from then on); a screenshot that cannot be drawn is
// status 1. Returns 0 when the run goes on.
int OpenDisplay(Display& display, engine::Runtime& runtime, RunOptions& options) {
    if (!options.windowed && !options.screenshot) return 0;
    std::string error;
    if (display.Open(runtime, options, &error)) return 0;
    if (!options.windowed) {
        std::fprintf(stderr, "pipeskate: --screenshot: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "pipeskate: %s; the bot rides a level headless instead\n", error.c_str());
    options.windowed = false;
    options.screenshot.reset();
    // Nobody hears a ride run at the machine's pace: the demo keeps to the silent mixer.
    runtime.SetAudioBackend(engine::AudioBackendKind::Simulated);
    options.autoplay = true;
    if (!options.frames) options.untilResult = true;
    return 0;
}

// The frames of the run, headless or at the display's pace, and what ends them.
class FrameLoop {
public:
    FrameLoop(engine::Runtime& runtime, const RunOptions& options, PlotRecorder* plot)
        : m_runtime(runtime),
          m_options(options),
          m_plot(plot),
          m_limit(FrameLimit(options)),
          m_untilResult(options.untilResult || (options.plotLevel && options.autoplay)) {}

    /// Runs frames until the game quits, a signal stops it or one of the options' ends is reached;
    /// returns the frames run.
    std::uint64_t Run(Display& display) {
        engine::World& world = m_runtime.GetWorld();
        if (display.loop) {
            display.loop->Run([&] {
                m_frames = display.loop->FramesRun();
                return !world.QuitRequested() && GoOn();
            });
            m_frames = display.loop->FramesRun();
        } else {
            do {
                m_runtime.Frame();
                ++m_frames;
            } while (!world.QuitRequested() && GoOn());
        }
        return m_frames;
    }

private:
    engine::Runtime& m_runtime;
    const RunOptions& m_options;
    PlotRecorder* m_plot;
    const std::optional<std::uint64_t> m_limit;
    const bool m_untilResult;
    std::uint64_t m_frames = 0;

    // After each headless frame, or each display frame of a window: false ends the run.
    bool GoOn() {
        if (StopSignals::Received() != 0) return false;
        if (m_limit && m_frames >= *m_limit) return false;
        if (m_plot && m_plot->AfterFrame(m_options.autoplay)) return false;
        if (m_untilResult && RunStats::ResultFrame()) return false;
        // A few frames after the last result screen is made, so that it has opened (and reported
        // the level's end) before the run stops.
        return !(m_options.rides > 1 && RunStats::ResultScreens() >= m_options.rides &&
                 m_frames >= RunStats::LastResultFrame() + 4);
    }
};

// Writes what the run leaves behind: the quit in the trace, the plot, the screenshot's status, the
// summary line and the trace file. Returns the exit status.
int Finish(engine::Runtime& runtime, const RunOptions& options, const Display& display, PlotRecorder* plot,
           std::uint64_t frames) {
    engine::Trace& trace = runtime.GetTrace();
    if (const int signal = StopSignals::Received(); signal != 0) {
        trace.Event("quit", {{"signal", signal == SIGINT ? "SIGINT" : "SIGTERM"}});
    } else if (runtime.GetWorld().QuitRequested()) {
        trace.Event("quit");
    }
    int status = 0;
    if (plot) status = plot->Write(options.plotFile, *options.plotLevel);
    if (const int shot = display.CaptureStatus(options, frames); shot != 0) status = shot;
    std::string line = RunSummary(frames).dump();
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
    return status;
}

// The run inside its runtime: the trace, the display, the start-up scene, the bot and the plot, the
// frames and what they leave behind. Returns the exit status.
int RunWithRuntime(const engine::RuntimeConfig& config, RunOptions& options,
                   std::optional<engine::TapScript> script) {
    engine::Runtime runtime(config);
    engine::RegisterEngineComponents(runtime.Registry());
    RegisterGameComponents(runtime.Registry());
    if (!OpenTrace(runtime.GetTrace(), options)) return 2;
    if (script) runtime.SetTapScript(std::move(*script));

    Display display;
    if (const int status = OpenDisplay(display, runtime, options); status != 0) return status;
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

    FrameLoop loop(runtime, options, plot ? &*plot : nullptr);
    const StopSignals stopSignals;
    const std::uint64_t frames = loop.Run(display);
    return Finish(runtime, options, display, plot ? &*plot : nullptr, frames);
}

}  // namespace

int Run(const RunOptions& requested) {
    RunOptions options = requested;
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
    // Headless, the simulated mixer: it opens no device (whose thread would hold up the exit) and
    // decodes nothing, and the game hears the same clip lengths from it.
    config.audio.backend = options.windowed || options.soundDevice ? engine::AudioBackendKind::SdlMixer
                                                                   : engine::AudioBackendKind::Simulated;

    int status = 0;
    std::optional<engine::TapScript> script = LoadTaps(options, &status);
    if (status != 0) return status;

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
    engine::Log::SetForcedOn(options.log);
    const std::optional<std::int32_t> level = options.plotLevel ? options.plotLevel : options.level;
    if (level) GameManger::StartLevelOverride = *level;
    status = RunWithRuntime(config, options, std::move(script));
    ResetGameStatics();
    return status;
}
