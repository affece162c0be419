// The SDL_mixer backend: one mixer channel per voice (channel i plays voice i), so a source keeps its
// channel and each overlapping one-shot borrows another; channels are added as voices are opened.
// Clips are decoded whole into the device's format when loaded (chunks), except long files (the
// background music), which stream from their file as the mixer's one music stream: decoding a minute
// of music whole would take longer than the start of the game and many times its file's size. The
// stream plays, pauses, resumes and is measured like a chunk; one streamed clip plays at a time, so
// starting another stops the first.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// Files larger than this stream instead of being decoded whole.
constexpr std::uintmax_t kStreamBytes = std::uintmax_t{512} * 1024;

class Chunk final : public ClipData {
public:
    explicit Chunk(Mix_Chunk* chunk) : m_chunk(chunk) {}
    ~Chunk() override { Mix_FreeChunk(m_chunk); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    Mix_Chunk* Get() const { return m_chunk; }

private:
    Mix_Chunk* m_chunk;
};

class Stream final : public ClipData {
public:
    explicit Stream(Mix_Music* music) : m_music(music) {}
    ~Stream() override { Mix_FreeMusic(m_music); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    Mix_Music* Get() const { return m_music; }

private:
    Mix_Music* m_music;
};

bool OpenDevice(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

class SdlMixerAudio final : public AudioBackend {
public:
    SdlMixerAudio() {
        m_channels = Mix_AllocateChannels(-1);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        m_bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    }

    ~SdlMixerAudio() override {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    std::string_view Name() const override { return "sdl_mixer"; }

    std::unique_ptr<SoundClip> LoadClip(std::string resourcePath, const std::filesystem::path& file,
                                        std::string* error) override {
        std::error_code ec;
        if (std::filesystem::file_size(file, ec) > kStreamBytes && !ec) {
            if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
                const double seconds = std::max(Mix_MusicDuration(music), 0.0);
                return std::make_unique<SoundClip>(std::move(resourcePath), file, seconds,
                                                   std::make_unique<Stream>(music));
            }
            // A file the stream decoder refuses may still decode whole.
        }
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            *error = std::string("SDL_mixer can't decode it (") + Mix_GetError() + ")";
            return nullptr;
        }
        const double seconds = m_bytesPerSecond > 0.0 ? chunk->alen / m_bytesPerSecond : 0.0;
        return std::make_unique<SoundClip>(std::move(resourcePath), file, seconds,
                                           std::make_unique<Chunk>(chunk));
    }

protected:
    void DeviceReserve(int count) override {
        if (count <= m_channels) return;
        m_channels = Mix_AllocateChannels(std::max(count, m_channels * 2));
    }

    void DeviceStart(VoiceId voice, const SoundClip& clip, bool loop, float gain) override {
        DeviceHalt(voice);
        // A channel or stream that fails to start reads as silent, which is all a caller could do.
        if (auto* stream = dynamic_cast<Stream*>(clip.Data())) {
            m_streamVoice = voice;
            Mix_VolumeMusic(ToVolume(gain));
            Mix_PlayMusic(stream->Get(), loop ? -1 : 1);
            return;
        }
        auto* chunk = dynamic_cast<Chunk*>(clip.Data());
        if (!chunk) return;
        Mix_Volume(voice, ToVolume(gain));
        Mix_PlayChannel(voice, chunk->Get(), loop ? -1 : 0);
    }
    void DevicePause(VoiceId voice) override {
        if (voice == m_streamVoice) {
            Mix_PauseMusic();
        } else {
            Mix_Pause(voice);
        }
    }
    void DeviceResume(VoiceId voice) override {
        if (voice == m_streamVoice) {
            Mix_ResumeMusic();
        } else {
            Mix_Resume(voice);
        }
    }
    void DeviceHalt(VoiceId voice) override {
        if (voice == m_streamVoice) {
            Mix_HaltMusic();
            m_streamVoice = kNoVoice;
        }
        Mix_HaltChannel(voice);
    }
    void DeviceGain(VoiceId voice, float gain) override {
        if (voice == m_streamVoice) {
            Mix_VolumeMusic(ToVolume(gain));
        } else {
            Mix_Volume(voice, ToVolume(gain));
        }
    }
    // The mixer counts a paused channel (and paused music) as playing, as the interface wants.
    bool DeviceSounding(VoiceId voice) const override {
        if (voice == m_streamVoice) return Mix_PlayingMusic() != 0;
        return Mix_Playing(voice) != 0;
    }

private:
    int m_channels = 0;
    double m_bytesPerSecond = 0.0;
    VoiceId m_streamVoice = kNoVoice;  // the voice the music stream plays on

    static int ToVolume(float gain) { return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)); }
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerAudio(std::string* error) {
    Mix_Init(MIX_INIT_OGG);  // loads the Ogg decoder early; WAV needs nothing
    std::string first;
    bool opened = false;
    {
        // Without a sound card the ALSA library prints a screenful of its own lines before SDL
        // reports the failure, which the one line below says better; it is kept off the terminal.
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const bool muted = saved >= 0 && quiet >= 0 && ::dup2(quiet, STDERR_FILENO) >= 0;
        opened = OpenDevice(&first);
        if (muted) ::dup2(saved, STDERR_FILENO);
        if (quiet >= 0) ::close(quiet);
        if (saved >= 0) ::close(saved);
    }
    if (!opened) {
        // Machines without a sound card (servers, containers) fail here; the silent driver keeps
        // the game running with every sound behaving as it would, just unheard. The hint stays set,
        // so later runtimes of this process go straight to it without repeating the notice.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string second;
        if (!OpenDevice(&second)) {
            Mix_Quit();
            *error = "no sound device (" + first + "), and the dummy driver failed too (" + second + ")";
            return nullptr;
        }
        std::fprintf(stderr, "pipeskate: no sound device (%s); sound plays on the silent dummy driver\n",
                     first.c_str());
    }
    return std::make_unique<SdlMixerAudio>();
}

}  // namespace engine
