// One running instance of the engine: the world and its frame loop, content, input, the save store,
// the outbox services, random numbers and the trace.
//
// Whoever builds a runtime registers the component types its content names before loading any
// (RegisterEngineComponents, then the game's own list); a runtime registers none itself, and content
// naming an unregistered type is reported with the type and the file.
//
// Engine components and systems reach their services through their world (World::Service<T>(),
// World::FindService<T>()): the runtime hands its world a registry that lends the content, input,
// trace and audio settings and holds the layer services made on first use. Only the game's static
// classes, and the engine's static shorthands they call (TweenManager::Current(), Material::Load(path),
// ...; also fields read from content before their component has a world), reach the engine through
// Runtime::Current() (by way of CurrentWorld()), the one ambient pointer the engine keeps: the game's
// own code is written against an engine of global services (open a scene, copy a template, read the
// store), and threading a context through every static entry point would change every signature the
// game is built on. Tests make a fresh Runtime per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/content/Placement.h"
#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TapScript.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Outbox.h"
#include "engine/services/SocialClient.h"
#include "engine/store/Store.h"

namespace engine {

class Content;

struct RuntimeConfig {
    std::filesystem::path assetsRoot;
    /// Folder of save.db and outbox.jsonl; none keeps both in memory (tests).
    std::optional<std::filesystem::path> saveDir;
    glm::ivec2 screenSize = kReferenceScreen;
    std::uint64_t seed = 0;
    /// The system language code; none reads it from the environment.
    std::optional<int> language;
    /// The sound backend the runtime's audio system opens (the simulated mixer unless asked).
    AudioSettings audio;
};

class Runtime {
public:
    /// Makes the runtime and makes it the current one. It registers no component types: the builder
    /// registers them on Registry() before loading content.
    explicit Runtime(RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The live runtime; asserts when there is none.
    static Runtime& Current();
    static bool HasCurrent() { return s_current != nullptr; }

    World& GetWorld() { return m_world; }
    ComponentRegistry& Registry() { return m_registry; }
    Content& GetContent() { return *m_content; }
    Input& GetInput() { return m_input; }
    Store& GetStore() { return *m_store; }
    Outbox& GetOutbox() { return m_outbox; }
    AnalyticsClient& Analytics() { return m_analytics; }
    SocialClient& Social() { return m_social; }
    Random& GetRandom() { return m_random; }
    Trace& GetTrace() { return m_trace; }
    const RuntimeConfig& Config() const { return m_config; }
    glm::ivec2 ScreenSize() const { return m_world.ScreenSize(); }
    void SetScreenSize(glm::ivec2 size) {
        m_config.screenSize = size;
        m_world.SetScreenSize(size);
    }
    int Language() const { return m_language; }
    /// Changes the sound backend the audio system opens; only before it is made (it reads the choice
    /// then).
    void SetAudioBackend(AudioBackendKind kind);

    /// Opens a scene by resource path at the end of this frame, replacing the current one (objects
    /// marked persistent stay). A scene that cannot be loaded is reported and the old one stays.
    void OpenScene(std::string_view resourcePath);
    /// Builds a scene at once, before the first frame (the start-up scene).
    bool OpenSceneNow(std::string_view resourcePath);

    /// Plays a taps script: its presses feed the input and its pause/resume lines the pause hooks.
    void SetTapScript(TapScript script) { m_script = std::move(script); }

    /// The world's layer service of type T, made on first use (see World::Service).
    template <typename T>
    T& Service() {
        return m_world.Service<T>();
    }
    /// The world's service of type T if it was made, else nullptr.
    template <typename T>
    T* FindService() {
        return m_world.FindService<T>();
    }

    /// Runs one frame of the fixed step.
    void Frame(double realDelta = kFixedStep);

private:
    class InputPhase;

    static inline Runtime* s_current = nullptr;

    RuntimeConfig m_config;
    int m_language;
    ComponentRegistry m_registry;
    ServiceRegistry m_services;  // the world's: destroyed by hand, after the objects
    World m_world;
    std::unique_ptr<Content> m_content;
    Input m_input;
    std::unique_ptr<Store> m_store;
    Outbox m_outbox;
    AnalyticsClient m_analytics;
    SocialClient m_social;
    Random m_random;
    Trace m_trace;
    std::optional<TapScript> m_script;
    std::unique_ptr<InputPhase> m_inputPhase;
};

/// Copies a template into the current runtime's world (a shorthand for game code).
GameObject* Instantiate(std::string_view resourcePath, const Placement& placement = Placement::Own());

}  // namespace engine
