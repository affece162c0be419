// Fuzz target: a template or a scene from bytes, through the content check (read, parse, load as a
// scene or a template, build without hooks, resolve references, tear down).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "FuzzDir.h"
#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/layers/EngineComponents.h"
#include "game/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = fuzz::Dir() / "assets";
    static const std::unique_ptr<engine::Runtime> runtime = [] {
        std::filesystem::create_directories(root / "Fuzz");
        engine::RuntimeConfig config;
        config.assetsRoot = root;
        auto made = std::make_unique<engine::Runtime>(config);
        engine::RegisterEngineComponents(made->Registry());
        RegisterGameComponents(made->Registry());
        made->GetContent().SetErrorSink([](std::string_view) {});
        return made;
    }();
    {
        std::ofstream out(root / "Fuzz" / "input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::World scratch;
    runtime->GetContent().CheckAll(scratch);
    return 0;
}
