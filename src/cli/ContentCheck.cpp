/*
 * Builds a runtime on the given assets folder just for the check, and turns the list of problems
 * it returns into messages and an exit status. The engine's components and then the game's are
 * registered before the check runs.
 */
#include "cli/ContentCheck.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/layers/EngineComponents.h"
#include "game/Game.h"

int CheckContent(const std::filesystem::path& assets) {
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "pipeskate: assets folder %s not found\n", assets.c_str());
        return 2;
    }
    engine::RuntimeConfig config;
    config.assetsRoot = assets;
    engine::Runtime runtime(config);
    engine::RegisterEngineComponents(runtime.Registry());
    RegisterGameComponents(runtime.Registry());
    engine::World scratch;
    std::vector<std::string> problems = runtime.GetContent().CheckAll(scratch);
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    // Success goes to stdout and problems with their count to stderr, so either can be redirected
    // alone.
    if (problems.empty()) {
        std::printf("content ok: %s\n", assets.c_str());
        return 0;
    }
    std::fprintf(stderr, "%zu problem(s) in %s\n", problems.size(), assets.c_str());
    return 1;
}
