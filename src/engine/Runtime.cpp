#include "engine/Runtime.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/core/Assert.h"
#include "engine/core/CurrentWorld.h"
#include "engine/core/Language.h"

namespace engine {

// Fills the frame's input from the script (and later the window), delivers application pause
// notices, and lets the services deliver their callbacks.
class Runtime::InputPhase final : public System {
public:
    explicit InputPhase(Runtime& runtime) : m_runtime(runtime) {}

    void RunPhase(Phase) override {
        Runtime& r = m_runtime;
        r.m_input.BeginFrame();
        std::uint64_t frame = r.m_world.GetTime().frameCount - 1;  // taps files count from frame 0
        r.m_trace.SetFrame(frame);
        if (r.m_script) {
            TapScript::AppEvents app = r.m_script->Apply(frame, r.m_input);
            if (app.paused) r.m_world.NotifyApplicationPaused(true);
            if (app.resumed) r.m_world.NotifyApplicationPaused(false);
        }
        r.m_social.Poll();
    }

private:
    Runtime& m_runtime;
};

namespace {

std::unique_ptr<Store> OpenStore(const RuntimeConfig& config) {
    if (!config.saveDir) return Store::OpenMemory();
    return Store::OpenFile(*config.saveDir / "save.db");
}

Outbox OpenOutbox(const RuntimeConfig& config) {
    if (!config.saveDir) return Outbox::InMemory();
    return Outbox::ToFile(*config.saveDir / std::string(Outbox::kFileName));
}

}  // namespace

Runtime::Runtime(RuntimeConfig config)
    : m_config(std::move(config)),
      m_language(m_config.language ? *m_config.language : SystemLanguage()),
      m_world(&m_services),
      m_content(std::make_unique<Content>(m_config.assetsRoot, m_registry)),
      m_store(OpenStore(m_config)),
      m_outbox(OpenOutbox(m_config)),
      m_analytics(m_outbox),
      m_social(m_outbox),
      m_random(m_config.seed),
      m_inputPhase(std::make_unique<InputPhase>(*this)) {
    PS_ASSERT(s_current == nullptr, "one runtime at a time");
    s_current = this;
    m_world.SetScreenSize(m_config.screenSize);
    m_services.Provide(*m_content);
    m_services.Provide(m_input);
    m_services.Provide(m_trace);
    m_services.Provide(m_config.audio);
    m_world.AddSystem(Phase::Input, *m_inputPhase);
}

Runtime::~Runtime() {
    // Objects go first: their destroyed hooks may still use the store or the services.
    m_world.Clear();
    m_services.Clear();
    m_store->Flush();
    s_current = nullptr;
}

Runtime& Runtime::Current() {
    PS_ASSERT(s_current != nullptr, "no runtime");
    return *s_current;
}

World& CurrentWorld() {
    return Runtime::Current().GetWorld();
}

World* FindCurrentWorld() {
    return Runtime::HasCurrent() ? &Runtime::Current().GetWorld() : nullptr;
}

void Runtime::SetAudioBackend(AudioBackendKind kind) {
    PS_ASSERT(FindService<AudioSystem>() == nullptr, "the audio system has opened its backend already");
    m_config.audio.backend = kind;
}

void Runtime::OpenScene(std::string_view resourcePath) {
    // Load now so that a scene that can't be had leaves the current one in place; load again (from
    // the cache) when the change happens, since the cache may have been dropped in between.
    if (!m_content->LoadScene(resourcePath)) return;  // reported by the loader
    m_world.RequestSceneChange([this, path = std::string(resourcePath)] {
        if (const Scene* scene = m_content->LoadScene(path)) m_content->BuildScene(m_world, *scene);
    });
}

bool Runtime::OpenSceneNow(std::string_view resourcePath) {
    const Scene* scene = m_content->LoadScene(resourcePath);
    return scene && m_content->BuildScene(m_world, *scene);
}

void Runtime::Frame(double realDelta) {
    m_world.Frame(realDelta);
}

GameObject* Instantiate(std::string_view resourcePath, const Placement& placement) {
    Runtime& r = Runtime::Current();
    return r.GetContent().Instantiate(r.GetWorld(), resourcePath, placement);
}

}  // namespace engine
