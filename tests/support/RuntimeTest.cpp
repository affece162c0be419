/*
 * Builds the runtime that a test works on and the throwaway folders it may use for assets. The
 * fixture's constructor goes through Restart, so a first start and a later restart follow the same
 * steps.
 */
#include "support/RuntimeTest.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include "engine/layers/EngineComponents.h"
#include "game/Game.h"

namespace test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test processes running side by side, and the counter separates
    // folders within one process.
    m_path = std::filesystem::temp_directory_path() /
             ("pipeskate-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view text) const {
    std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::filesystem::path RealAssets() {
    return PIPESKATE_ASSETS_DIR;
}

RuntimeTest::RuntimeTest() {
    Restart(DefaultConfig());
}

RuntimeTest::~RuntimeTest() {
    m_runtime.reset();
    ResetGameStatics();
}

engine::RuntimeConfig RuntimeTest::DefaultConfig() const {
    engine::RuntimeConfig config;
    config.assetsRoot = RealAssets();
    config.language = engine::kLanguageEnglish;
    return config;
}

void RuntimeTest::Restart(engine::RuntimeConfig config) {
    // The old runtime is destroyed before the statics are reset, and the new one is built after,
    // so two runtimes never overlap here.
    m_runtime.reset();
    ResetGameStatics();
    m_runtime = std::make_unique<engine::Runtime>(std::move(config));
    engine::RegisterEngineComponents(m_runtime->Registry());
    RegisterGameComponents(m_runtime->Registry());
    m_runtime->GetTrace().KeepInMemory();
}

}  // namespace test
