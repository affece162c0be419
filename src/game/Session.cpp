#include "game/Session.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/Game.h"
#include "game/app/GameManger.h"

namespace {

constexpr const char* kStartupScene = "Startup";

nlohmann::ordered_json Summary(engine::Runtime& runtime, std::uint64_t frames) {
    nlohmann::ordered_json s;
    s["frames"] = frames;
    s["level"] = GameManger::LevelId;
    if (GameManger::levelTmp) {
        s["map"] = GameManger::levelTmp->map;
    } else {
        s["map"] = nullptr;
    }
    s["outcome"] = "none";
    s["rides"] = runtime.GetTrace().Count("level_load");
    return s;
}

}  // namespace

std::filesystem::path DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pipeskate";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "pipeskate";
    }
    return std::filesystem::current_path() / "pipeskate-save";
}

int RunHeadless(const SessionOptions& options) {
    if (!std::filesystem::is_directory(options.assets)) {
        std::fprintf(stderr, "pipeskate: assets folder %s not found (use --assets DIR)\n", options.assets.c_str());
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

    ResetGameStatics();
    engine::Log::SetForcedOn(options.log);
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
        // The summary counts rides from the trace, so keep counting even without a trace file.
        if (!trace.On()) trace.KeepInMemory();
        if (script) runtime.SetTapScript(std::move(*script));

        if (!runtime.OpenSceneNow(kStartupScene)) {
            std::fprintf(stderr, "pipeskate: the start-up scene \"%s\" could not be opened\n", kStartupScene);
            return 1;
        }
        engine::World& world = runtime.GetWorld();
        std::uint64_t frames = 0;
        while (!options.frames || frames < *options.frames) {
            runtime.Frame();
            ++frames;
            if (world.QuitRequested()) {
                trace.Event("quit");
                break;
            }
        }
        std::string line = Summary(runtime, frames).dump();
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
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
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (problems.empty()) {
        std::printf("content ok: %s\n", assets.c_str());
        return 0;
    }
    std::fprintf(stderr, "%zu problem(s) in %s\n", problems.size(), assets.c_str());
    return 1;
}
