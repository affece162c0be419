/*
 * Drives a world's sound: each run of the phase moves the backend's clock to the world's unscaled
 * time, then updates the listed sources. Clips are loaded on demand and cached by resource path,
 * failures included. Sources and listeners are held as raw pointers, so each has to be removed
 * before it is destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/CurrentWorld.h"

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

AudioBackendKind BackendOf(const World& world) {
    const AudioSettings* settings = world.FindService<AudioSettings>();
    return settings ? settings->backend : AudioBackendKind::Simulated;
}

}  // namespace

AudioSystem::AudioSystem(World& world)
    : m_world(world), m_content(world.Provided<Content>()), m_backend(OpenBackend(BackendOf(world))) {
    // Without this the clock would stand at 0 until the first update, and a sound started before
    // then would count its position from 0.
    m_backend->SetClock(m_world.GetTime().unscaledTime);
    m_world.AddSystem(Phase::Render, *this);
}

AudioSystem::~AudioSystem() {
    m_world.RemoveSystem(*this);
    m_clips.clear();
}

AudioSystem& AudioSystem::Current() {
    return CurrentWorld().Service<AudioSystem>();
}

const SoundClip* AudioSystem::LoadClip(std::string_view resourcePath) {
    const std::string key(resourcePath);
    if (auto it = m_clips.find(key); it != m_clips.end()) return it->second.get();
    // The empty slot goes in before loading, so each failing return below leaves a nullptr that
    // the lookup above finds next time, without a second report.
    std::unique_ptr<SoundClip>& slot = m_clips[key];
    Content& content = m_content;
    std::string error;
    std::vector<std::filesystem::path> tried;
    for (std::string_view extension : kClipExtensions) {
        std::optional<std::filesystem::path> file = content.Resolve(resourcePath, extension, &error);
        if (!file) {
            content.Report(error);
            return nullptr;
        }
        // Only a missing file leads on to the next extension. A .wav that exists but can't be
        // decoded ends the search, even with an .ogg beside it.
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
    // The clock moves first, so that the sources' updates see this frame's time.
    m_backend->SetClock(m_world.GetTime().unscaledTime);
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
    // Erasing keeps the others in order, which matters because ActiveListener takes the front:
    // when that one goes, the next earliest takes over.
    std::erase(m_listeners, &listener);
}

}  // namespace engine
