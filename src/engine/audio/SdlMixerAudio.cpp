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
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

// SDL_mixer is opened when the first mixer backend is made (see SharedLibrary): these are the calls
// this backend makes, found in it once.
struct MixerCalls {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_MusicDuration) MusicDuration = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
};

MixerCalls g_mixer;

const MixerCalls& Mixer() {
    return g_mixer;
}

bool FindMixer(std::string* error) {
    return SharedLibrary::FindOnce(
        "libSDL2_mixer-2.0.so.0", g_mixer,
        [](const SharedLibrary& l, MixerCalls& c, std::string* e) {
            return l.Find("Mix_Init", c.Init, e) && l.Find("Mix_Quit", c.Quit, e) &&
                   l.Find("Mix_OpenAudio", c.OpenAudio, e) && l.Find("Mix_CloseAudio", c.CloseAudio, e) &&
                   l.Find("Mix_QuerySpec", c.QuerySpec, e) &&
                   l.Find("Mix_AllocateChannels", c.AllocateChannels, e) &&
                   l.Find("Mix_LoadMUS", c.LoadMUS, e) && l.Find("Mix_MusicDuration", c.MusicDuration, e) &&
                   l.Find("Mix_FreeMusic", c.FreeMusic, e) && l.Find("Mix_LoadWAV", c.LoadWAV, e) &&
                   l.Find("Mix_FreeChunk", c.FreeChunk, e) && l.Find("Mix_PlayChannel", c.PlayChannel, e) &&
                   l.Find("Mix_PlayMusic", c.PlayMusic, e) && l.Find("Mix_Volume", c.Volume, e) &&
                   l.Find("Mix_VolumeMusic", c.VolumeMusic, e) && l.Find("Mix_Pause", c.Pause, e) &&
                   l.Find("Mix_PauseMusic", c.PauseMusic, e) && l.Find("Mix_Resume", c.Resume, e) &&
                   l.Find("Mix_ResumeMusic", c.ResumeMusic, e) &&
                   l.Find("Mix_HaltChannel", c.HaltChannel, e) && l.Find("Mix_HaltMusic", c.HaltMusic, e) &&
                   l.Find("Mix_Playing", c.Playing, e) && l.Find("Mix_PlayingMusic", c.PlayingMusic, e);
        },
        error);
}

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// Files larger than this stream instead of being decoded whole.
constexpr std::uintmax_t kStreamBytes = std::uintmax_t{512} * 1024;

class Chunk final : public ClipData {
public:
    explicit Chunk(Mix_Chunk* chunk) : m_chunk(chunk) {}
    ~Chunk() override { Mixer().FreeChunk(m_chunk); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    Mix_Chunk* Get() const { return m_chunk; }

private:
    Mix_Chunk* m_chunk;
};

class Stream final : public ClipData {
public:
    explicit Stream(Mix_Music* music) : m_music(music) {}
    ~Stream() override { Mixer().FreeMusic(m_music); }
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
    if (Mixer().OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

class SdlMixerAudio final : public AudioBackend {
public:
    SdlMixerAudio() {
        m_channels = Mixer().AllocateChannels(-1);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        Mixer().QuerySpec(&frequency, &format, &channels);
        m_bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    }

    ~SdlMixerAudio() override {
        Mixer().HaltMusic();
        Mixer().HaltChannel(-1);
        Mixer().CloseAudio();
        Mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    std::string_view Name() const override { return "sdl_mixer"; }

    std::unique_ptr<SoundClip> LoadClip(std::string resourcePath, const std::filesystem::path& file,
                                        std::string* error) override {
        std::error_code ec;
        if (std::filesystem::file_size(file, ec) > kStreamBytes && !ec) {
            if (Mix_Music* music = Mixer().LoadMUS(file.c_str())) {
                const double seconds = std::max(Mixer().MusicDuration(music), 0.0);
                return std::make_unique<SoundClip>(std::move(resourcePath), file, seconds,
                                                   std::make_unique<Stream>(music));
            }
            // A file the stream decoder refuses may still decode whole.
        }
        Mix_Chunk* chunk = Mixer().LoadWAV(file.c_str());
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
        m_channels = Mixer().AllocateChannels(std::max(count, m_channels * 2));
    }

    void DeviceStart(VoiceId voice, const SoundClip& clip, bool loop, float gain) override {
        DeviceHalt(voice);
        // A channel or stream that fails to start reads as silent, which is all a caller could do.
        if (auto* stream = dynamic_cast<Stream*>(clip.Data())) {
            m_streamVoice = voice;
            Mixer().VolumeMusic(ToVolume(gain));
            Mixer().PlayMusic(stream->Get(), loop ? -1 : 1);
            return;
        }
        auto* chunk = dynamic_cast<Chunk*>(clip.Data());
        if (!chunk) return;
        Mixer().Volume(voice, ToVolume(gain));
        Mixer().PlayChannel(voice, chunk->Get(), loop ? -1 : 0);
    }
    void DevicePause(VoiceId voice) override {
        if (voice == m_streamVoice) {
            Mixer().PauseMusic();
        } else {
            Mixer().Pause(voice);
        }
    }
    void DeviceResume(VoiceId voice) override {
        if (voice == m_streamVoice) {
            Mixer().ResumeMusic();
        } else {
            Mixer().Resume(voice);
        }
    }
    void DeviceHalt(VoiceId voice) override {
        if (voice == m_streamVoice) {
            Mixer().HaltMusic();
            m_streamVoice = kNoVoice;
        }
        Mixer().HaltChannel(voice);
    }
    void DeviceGain(VoiceId voice, float gain) override {
        if (voice == m_streamVoice) {
            Mixer().VolumeMusic(ToVolume(gain));
        } else {
            Mixer().Volume(voice, ToVolume(gain));
        }
    }
    // The mixer counts a paused channel (and paused music) as playing, as the interface wants.
    bool DeviceSounding(VoiceId voice) const override {
        if (voice == m_streamVoice) return Mixer().PlayingMusic() != 0;
        return Mixer().Playing(voice) != 0;
    }

private:
    int m_channels = 0;
    double m_bytesPerSecond = 0.0;
    VoiceId m_streamVoice = kNoVoice;  // the voice the music stream plays on

    static int ToVolume(float gain) { return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)); }
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerAudio(std::string* error) {
    if (!FindMixer(error)) return nullptr;
    Mixer().Init(MIX_INIT_OGG);  // loads the Ogg decoder early; WAV needs nothing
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
            Mixer().Quit();
            *error = "no sound device (" + first + "), and the dummy driver failed too (" + second + ")";
            return nullptr;
        }
        std::fprintf(stderr, "pipeskate: no sound device (%s); sound plays on the silent dummy driver\n",
                     first.c_str());
    }
    return std::make_unique<SdlMixerAudio>();
}

}  // namespace engine
