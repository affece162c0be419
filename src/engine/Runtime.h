// One running instance of the engine: the world and its frame loop, content, input, the save store,
// the outbox services, random numbers and the trace.
//
// The game's static classes reach the engine through Runtime::Current(), the one ambient pointer the
// engine keeps: the game's own code is written against an engine of global services (open a scene,
// copy a template, read the store), and threading a context through every static entry point would
// change every signature the game is built on. Tests make a fresh Runtime per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/content/Placement.h"
#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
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

/// A per-runtime service of an engine layer (the tween manager, the physics world, ...), made on first
/// use by Runtime::Service<T>() and destroyed with the runtime, after every object.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

struct RuntimeConfig {
    std::filesystem::path assetsRoot;
    /// Folder of save.db and outbox.jsonl; none keeps both in memory (tests).
    std::optional<std::filesystem::path> saveDir;
    glm::ivec2 screenSize = kReferenceScreen;
    std::uint64_t seed = 0;
    /// The system language code; none reads it from the environment.
    std::optional<int> language;
};

class Runtime {
public:
    /// Makes the runtime and makes it the current one. Register component types on Registry() before
    /// loading content.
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
    glm::ivec2 ScreenSize() const { return m_config.screenSize; }
    void SetScreenSize(glm::ivec2 size) { m_config.screenSize = size; }
    int Language() const { return m_language; }

    /// Opens a scene by resource path at the end of this frame, replacing the current one (objects
    /// marked persistent stay). A scene that cannot be loaded is reported and the old one stays.
    void OpenScene(std::string_view resourcePath);
    /// Builds a scene at once, before the first frame (the start-up scene).
    bool OpenSceneNow(std::string_view resourcePath);

    /// Plays a taps script: its presses feed the input and its pause/resume lines the pause hooks.
    void SetTapScript(TapScript script) { m_script = std::move(script); }

    /// The layer service of type T (constructible from Runtime&), made on first use.
    template <typename T>
    T& Service() {
        auto it = m_services.find(std::type_index(typeid(T)));
        if (it == m_services.end()) {
            auto made = std::make_unique<T>(*this);
            T& ref = *made;
            m_serviceOrder.push_back(made.get());
            m_services.emplace(std::type_index(typeid(T)), std::move(made));
            return ref;
        }
        return static_cast<T&>(*it->second);
    }
    /// The service of type T if it was made, else nullptr.
    template <typename T>
    T* FindService() {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// Runs one frame of the fixed step.
    void Frame(double realDelta = kFixedStep);

private:
    class InputPhase;

    static inline Runtime* s_current = nullptr;

    RuntimeConfig m_config;
    int m_language;
    ComponentRegistry m_registry;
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
    std::unordered_map<std::type_index, std::unique_ptr<RuntimeService>> m_services;
    std::vector<RuntimeService*> m_serviceOrder;  // made in this order, destroyed in reverse
};

/// Copies a template into the current runtime's world (a shorthand for game code).
GameObject* Instantiate(std::string_view resourcePath, const Placement& placement = Placement::Own());

}  // namespace engine
