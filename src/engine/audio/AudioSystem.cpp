#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"

namespace engine {

namespace {

// Tried in this order for a path without an extension.
constexpr std::string_view kClipExtensions[] = {".wav", ".ogg"};

std::unique_ptr<AudioBackend> OpenBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::SdlMixer) {
        std::string error;
        if (auto sdl = OpenSdlMixerAudio(&error)) return sdl;
        std::fprintf(stderr, "pipeskate: sound is off: %s\n", error.c_str());
    }
    return MakeSimulatedAudio();
}

}  // namespace

AudioSystem::AudioSystem(Runtime& runtime) : m_runtime(runtime), m_backend(OpenBackend(s_defaultBackend)) {
    m_backend->SetClock(runtime.GetWorld().GetTime().unscaledTime);
    runtime.GetWorld().AddSystem(Phase::Render, *this);
}

AudioSystem::~AudioSystem() {
    m_runtime.GetWorld().RemoveSystem(*this);
    m_clips.clear();
}

AudioSystem& AudioSystem::Current() {
    return Runtime::Current().Service<AudioSystem>();
}

const SoundClip* AudioSystem::LoadClip(std::string_view resourcePath) {
    const std::string key(resourcePath);
    if (auto it = m_clips.find(key); it != m_clips.end()) return it->second.get();
    std::unique_ptr<SoundClip>& slot = m_clips[key];
    Content& content = m_runtime.GetContent();
    std::string error;
    std::vector<std::filesystem::path> tried;
    for (std::string_view extension : kClipExtensions) {
        std::optional<std::filesystem::path> file = content.Resolve(resourcePath, extension, &error);
        if (!file) {
            content.Report(error);
            return nullptr;
        }
        if (!std::filesystem::is_regular_file(*file)) {
            tried.push_back(*file);
            continue;
        }
        slot = m_backend->LoadClip(key, *file, &error);
        if (!slot)
            content.Report(
                std::string(key).append(extension).append(": not a playable sound: ").append(error));
        return slot.get();
    }
    std::string message = key + ": missing sound (no file";
    for (std::size_t i = 0; i < tried.size(); ++i)
        message += (i == 0 ? " " : " or ") + tried[i].string();
    content.Report(message + ")");
    return nullptr;
}

void AudioSystem::SetListenerVolume(float volume) {
    m_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::RunPhase(Phase) {
    m_backend->SetClock(m_runtime.GetWorld().GetTime().unscaledTime);
    // Sources change no hooks here, so the list can't change under this walk.
    for (SoundSource* source : m_sources)
        source->Update();
}

void AudioSystem::AddSource(SoundSource& source) {
    m_sources.push_back(&source);
}

void AudioSystem::RemoveSource(SoundSource& source) {
    std::erase(m_sources, &source);
}

void AudioSystem::AddListener(SoundListener& listener) {
    m_listeners.push_back(&listener);
}

void AudioSystem::RemoveListener(SoundListener& listener) {
    std::erase(m_listeners, &listener);
}

}  // namespace engine
