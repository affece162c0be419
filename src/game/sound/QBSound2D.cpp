/*
 * Plays one looping music track and the sound effects through sources added to the component's own
 * object, with the first instance created acting as the player behind the static calls. Each
 * effect has a record filed under its id, and a new effect takes over the source of an idle record
 * before a source is added. Pool records stay when stopped; the others are destroyed on stop or by
 * the repeating sweep. The mute flags live in the store, and those for effects and music are also
 * cached in statics, which ResetStatics clears so that they are read again.
 */
#include "game/sound/QBSound2D.h"

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

constexpr std::string_view kMuteKey = "isSound2DMute";
constexpr std::string_view kMuteSoundEffectKey = "isSound2DMuteSoundEffect";
constexpr std::string_view kMuteBackgroundKey = "isSound2DMuteBackground";
constexpr std::string_view kNotFound = "QBSound2D: not found audio clip ";
// The sweep's period, in real seconds.
constexpr float kSweepInterval = 1.0f;

engine::Store& TheStore() {
    return engine::Runtime::Current().GetStore();
}

bool ReadFlag(std::string_view key) {
    // A flag that was never stored reads as 0, so sound starts out unmuted.
    return TheStore().GetInt(key, 0) == 1;
}

void WriteFlag(std::string_view key, bool value) {
    TheStore().SetInt(key, value ? 1 : 0);
    TheStore().Flush();
}

const engine::SoundClip* LoadAudio(std::string_view name) {
    return engine::AudioSystem::Current().LoadClip(QBSound2D::audioClipPathPrefix + std::string(name));
}

// "Resume" for a source: a paused one goes on from where it was paused and a silent one starts over,
// but one that plays (or waits to) is left alone: restarting it would jump the music back to its
// start whenever a resume comes without a pause before it.
void Continue(engine::SoundSource& source) {
    switch (source.State()) {
        case engine::SoundState::Paused:
            source.Resume();
            break;
        case engine::SoundState::Stopped:
            source.Play();
            break;
        case engine::SoundState::Waiting:
        case engine::SoundState::Playing:
            break;
    }
}

}  // namespace

// --- OnMuteDelegate ---------------------------------------------------------------------------

QBSound2D::OnMuteDelegate QBSound2D::OnMuteCallback;

int QBSound2D::OnMuteDelegate::Add(Handler handler) {
    // Handles come from a counter and not from the position in the list, so removing one handler
    // leaves the others' handles valid.
    const int handle = m_next++;
    m_handlers.emplace_back(handle, std::move(handler));
    return handle;
}

void QBSound2D::OnMuteDelegate::Remove(int handle) {
    std::erase_if(m_handlers, [handle](const auto& entry) { return entry.first == handle; });
}

void QBSound2D::OnMuteDelegate::operator()(bool isMute) const {
    // Runs over a copy, so a handler may add or remove handlers without upsetting the loop. One
    // removed during the round is still called in it.
    const auto snapshot = m_handlers;
    for (const auto& [handle, handler] : snapshot) {
        if (handler) handler(isMute);
    }
}

// --- set-up -----------------------------------------------------------------------------------

void QBSound2D::OnCreated() {
    if (s_instance) return;  // a second player stays inert; the first keeps the sound
    s_instance = this;
    InitAudioListener();
    // Applies the stored overall mute at start-up. It acts on the listener, separately from the
    // mute of the music source below.
    engine::AudioSystem::Current().SetListenerVolume(Mute() ? 0.0f : 1.0f);
    engine::SoundSource& bg = Owner().AddComponent<engine::SoundSource>();
    bg.SetLoop(true);
    bg.SetPlayOnEnable(false);
    bg.SetMuted(MuteBackground());
    m_bgAudioSource = &bg;
}

void QBSound2D::OnFirstFrame() {
    // An inert second player has no effects of its own to sweep.
    if (s_instance != this) return;
    // Unscaled time keeps the sweep going while game time is slowed or halted.
    Repeat(
        kSweepInterval, kSweepInterval, [this] { CheckEffectAudioSource(); }, engine::TimeBase::Unscaled);
}

void QBSound2D::ResetStatics() {
    OnMuteCallback.Clear();
    s_instance.Reset();
    s_lastPlayingBgMusicName.clear();
    // Dropping this mark makes the next MuteSoundEffect() read the store; resetting the value
    // alone would leave a stale false in use.
    muteSoundEffectGetted = false;
    muteSoundEffect = false;
    muteBackgroundGetted = false;
    muteBackground = false;
}

float QBSound2D::Now() const {
    // The same real time base as the sweep, so effects also age while game time stands still.
    return static_cast<float>(GetWorld().GetTime().unscaledTime);
}

void QBSound2D::TraceMusic(std::string_view action) const {
    engine::Trace& trace = engine::Runtime::Current().GetTrace();
    if (!trace.On()) return;
    std::string name;
    // The name stays empty when there is no music source or it has no clip; the event is written
    // all the same.
    if (const engine::SoundSource* bg = m_bgAudioSource.Get(); bg && bg->Clip()) {
        name = bg->Clip()->Path();
        if (name.starts_with(audioClipPathPrefix)) name.erase(0, audioClipPathPrefix.size());
    }
    trace.Event("music", {{"name", name}, {"action", action}});
}

// --- background music -------------------------------------------------------------------------

void QBSound2D::PlayBackgroundMusic(std::string_view name, float volume) {
    // Compares names and not the state of the source, so asking for a paused track again doesn't
    // resume it; ResumeBackgroundMusic does.
    if (name == s_lastPlayingBgMusicName) return;
    const engine::SoundClip* clip = LoadAudio(name);
    engine::Log::Info("PlayBackgroundMusic " + audioClipPathPrefix + std::string(name));
    if (!clip) {
        engine::Log::Info(std::string(kNotFound) + std::string(name));
        return;
    }
    // Stored only once the clip has loaded, so a name that failed can be asked for again.
    s_lastPlayingBgMusicName = std::string(name);
    PlayBackgroundMusic(clip, volume);
}

void QBSound2D::PlayBackgroundMusic(const engine::SoundClip* clip, float volume) {
    QBSound2D* self = Instance();
    if (!self || !self->m_bgAudioSource) return;
    engine::SoundSource& bg = *self->m_bgAudioSource;
    bg.SetClip(clip);
    bg.SetVolume(volume);
    bg.Play();
    // Muted music is still played, just silently, so MuteBackground(false) makes it audible
    // without a new play.
    if (MuteBackground()) bg.SetMuted(true);
    self->TraceMusic("play");
}

void QBSound2D::PauseBackgroundMusic() {
    QBSound2D* self = Instance();
    if (!self || !self->m_bgAudioSource) return;
    self->m_bgAudioSource->Pause();
    self->TraceMusic("pause");
}

void QBSound2D::ResumeBackgroundMusic() {
    QBSound2D* self = Instance();
    if (!self || !self->m_bgAudioSource) return;
    Continue(*self->m_bgAudioSource);
    self->TraceMusic("resume");
}

// --- effects ----------------------------------------------------------------------------------

std::int32_t QBSound2D::PlayEffect(std::string_view name, bool loop, float volume, float delay) {
    const engine::SoundClip* clip = LoadAudio(name);
    if (!clip) {
        engine::Log::Warning(std::string(kNotFound) + std::string(name));
        return -1;
    }
    return PlayEffect(clip, loop, volume, delay);
}

std::int32_t QBSound2D::PlayEffect(const engine::SoundClip* clip, bool loop, float volume, float delay) {
    QBSound2D* self = Instance();
    // With effects muted a start is refused, not played silently, so it gets no id and can't be
    // heard after a later unmute.
    if (!self || !clip || MuteSoundEffect()) return -1;
    return self->PlayNewEffect(*clip, loop, volume, delay);
}

void QBSound2D::PlayEffectOneShot(std::string_view name, float volume) {
    // Tested before the load, so no clip is loaded for a sound that would be refused.
    if (!Instance() || MuteSoundEffect()) return;
    const engine::SoundClip* clip = LoadAudio(name);
    if (!clip) {
        engine::Log::Warning(std::string(kNotFound) + std::string(name));
        return;
    }
    PlayEffectOneShot(clip, volume);
}

void QBSound2D::PlayEffectOneShot(const engine::SoundClip* clip, float volume) {
    QBSound2D* self = Instance();
    if (!self || !self->m_bgAudioSource || MuteSoundEffect()) return;
    // Plays on the music source and has no record, so StopEffect and StopAllEffect don't reach it.
    self->m_bgAudioSource->PlayOverlapping(clip, volume);
}

void QBSound2D::StopAllEffect() {
    if (QBSound2D* self = Instance()) self->StopAllEffectImmediate();
}

void QBSound2D::StopAllEffectExcept(std::int32_t id) {
    if (QBSound2D* self = Instance()) self->StopAllEffectImmediateExcept(id);
}

void QBSound2D::StopEffect(std::int32_t id) {
    // Refused plays return -1, and callers may pass that on here.
    if (id < 0) return;
    if (QBSound2D* self = Instance()) self->StopEffectImmediate(id);
}

bool QBSound2D::IsPlaying(std::int32_t id) {
    QBSound2D* self = Instance();
    if (!self) return false;
    // An id whose source has passed to a newer effect is no longer in the map, so it reads as not
    // playing.
    const PlayingEffectInfo* record = self->QueryEffect(id);
    return record && record->Source && record->Source->IsPlaying();
}

void QBSound2D::PauseEffect(std::int32_t id) {
    QBSound2D* self = Instance();
    PlayingEffectInfo* record = self ? self->QueryEffect(id) : nullptr;
    if (!record) return;
    if (record->Source) record->Source->Pause();
    // Keeps the source from counting as idle. A paused source isn't playing either, and without
    // this mark the next effect could take it over or the sweep destroy it.
    record->IsPause = true;
}

void QBSound2D::ResumeEffect(std::int32_t id) {
    QBSound2D* self = Instance();
    PlayingEffectInfo* record = self ? self->QueryEffect(id) : nullptr;
    if (!record) return;
    if (record->Source) Continue(*record->Source);
    record->IsPause = false;
}

PlayingEffectInfo* QBSound2D::FindEffect(std::int32_t id) {
    QBSound2D* self = Instance();
    return self ? self->QueryEffect(id) : nullptr;
}

bool QBSound2D::IsIdle(const PlayingEffectInfo& record, float now) const {
    const engine::SoundSource* source = record.Source.Get();
    // The time limit keeps a source that has only just been started from being taken for a
    // finished one. A record without a live source is never idle, so whoever gets true here may
    // use Source without testing it.
    return source && !source->IsPlaying() && !record.IsPause && now - record.StartTime > EFFECT_MIN_PLAY_TIME;
}

std::int32_t QBSound2D::PlayNewEffect(const engine::SoundClip& clip, bool loop, float volume, float delay) {
    const float now = Now();
    PlayingEffectInfo record;
    bool reused = false;
    for (auto it = m_allEffectDict.begin(); it != m_allEffectDict.end(); ++it) {
        if (IsIdle(it->second, now)) {
            // Copied out before the erase, which ends the old entry, and filed again below under a
            // new id. If effect 3 has finished and its source now plays effect 5, StopEffect(3)
            // finds nothing and can't cut off 5. IsInPool travels with the copy.
            record = it->second;
            m_allEffectDict.erase(it);
            reused = true;
            break;
        }
    }
    if (!reused) {
        engine::SoundSource& source = Owner().AddComponent<engine::SoundSource>();
        source.SetPlayOnEnable(false);
        record.Source = &source;
        // Counted before the new record goes in: with a pool of two, sizes 0 and 1 make pool
        // sources, and from size 2 on the source is a temporary one.
        record.IsInPool = m_allEffectDict.size() < static_cast<std::size_t>(EFFECT_SOURCE_POOL_SIZE);
    }
    record.StartTime = now;
    record.KeyEffectId = ++m_lastEffectId;
    record.IsPause = false;
    engine::SoundSource& source = *record.Source;
    source.SetLoop(loop);
    source.SetClip(&clip);
    source.SetVolume(volume);
    source.PlayAfter(delay);
    m_allEffectDict.emplace(record.KeyEffectId, record);
    return record.KeyEffectId;
}

PlayingEffectInfo* QBSound2D::QueryEffect(std::int32_t id) {
    // The result points into the map, so don't hold it across a new play, a stop or a sweep, which
    // may erase the record.
    auto it = m_allEffectDict.find(id);
    return it == m_allEffectDict.end() ? nullptr : &it->second;
}

void QBSound2D::StopAllEffectImmediate() {
    StopRecords(nullptr);
}

void QBSound2D::StopAllEffectImmediateExcept(std::int32_t id) {
    StopRecords(&id);
}

// Stops every record except *keep; a null keep spares none, so no id value has to stand for that.
void QBSound2D::StopRecords(const std::int32_t* keep) {
    // Ids are gathered first and erased afterwards, because erasing inside the range-for would
    // break its iterator.
    std::vector<std::int32_t> dropped;
    for (auto& [id, record] : m_allEffectDict) {
        if (keep && id == *keep) continue;
        record.IsPause = false;
        if (engine::SoundSource* source = record.Source.Get()) {
            source->Stop();
            source->SetClip(nullptr);
        }
        // Pool records stay filed with their clip removed, and a later effect can take their
        // source once they count as idle.
        if (!record.IsInPool) dropped.push_back(id);
    }
    for (std::int32_t id : dropped) {
        if (engine::SoundSource* source = m_allEffectDict[id].Source.Get()) GetWorld().Destroy(*source);
        m_allEffectDict.erase(id);
    }
}

void QBSound2D::StopEffectImmediate(std::int32_t id) {
    auto it = m_allEffectDict.find(id);
    if (it == m_allEffectDict.end()) return;
    PlayingEffectInfo& record = it->second;
    // A pool record stopped while paused would otherwise never count as idle, and its source would
    // be lost for reuse.
    record.IsPause = false;
    engine::SoundSource* source = record.Source.Get();
    if (source) {
        source->Stop();
        source->SetClip(nullptr);
    }
    // Comes last because record refers into the map and is gone after the erase.
    if (!record.IsInPool) {
        if (source) GetWorld().Destroy(*source);
        m_allEffectDict.erase(it);
    }
}

void QBSound2D::CheckEffectAudioSource() {
    // The first records, up to the pool size, are pool ones and stay filed, so there is nothing to
    // sweep until the count exceeds it.
    if (m_allEffectDict.size() <= static_cast<std::size_t>(EFFECT_SOURCE_POOL_SIZE)) return;
    const float now = Now();
    std::vector<std::int32_t> swept;
    for (auto& [id, record] : m_allEffectDict) {
        if (record.IsInPool || !IsIdle(record, now)) continue;
        // IsIdle has already made sure that the source is live.
        GetWorld().Destroy(*record.Source);
        swept.push_back(id);
    }
    for (std::int32_t id : swept)
        m_allEffectDict.erase(id);
}

// --- mute flags -------------------------------------------------------------------------------

bool QBSound2D::Mute() {
    return ReadFlag(kMuteKey);
}

void QBSound2D::Mute(bool mute) {
    WriteFlag(kMuteKey, mute);
    engine::AudioSystem::Current().SetListenerVolume(mute ? 0.0f : 1.0f);
    // Called after the flag is stored and the volume set, so a handler that asks Mute() gets the
    // new value.
    if (!OnMuteCallback.Empty()) OnMuteCallback(mute);
}

bool QBSound2D::MuteSoundEffect() {
    if (!muteSoundEffectGetted) {
        muteSoundEffect = ReadFlag(kMuteSoundEffectKey);
        muteSoundEffectGetted = true;
    }
    return muteSoundEffect;
}

void QBSound2D::MuteSoundEffect(bool mute) {
    // Stops new effects from starting; those already sounding play on.
    muteSoundEffect = mute;
    // Marks the cache as filled, so the next query doesn't go to the store.
    muteSoundEffectGetted = true;
    WriteFlag(kMuteSoundEffectKey, mute);
}

bool QBSound2D::MuteBackground() {
    if (!muteBackgroundGetted) {
        muteBackground = ReadFlag(kMuteBackgroundKey);
        muteBackgroundGetted = true;
    }
    return muteBackground;
}

void QBSound2D::MuteBackground(bool mute) {
    muteBackground = mute;
    muteBackgroundGetted = true;
    WriteFlag(kMuteBackgroundKey, mute);
    // Without a player the flag is still saved, and OnCreated applies it to the music source made
    // later.
    if (QBSound2D* self = Instance(); self && self->m_bgAudioSource) self->m_bgAudioSource->SetMuted(mute);
}

// --- listener ---------------------------------------------------------------------------------

void QBSound2D::CreateAudioListener() {
    if (QBSound2D* self = Instance()) self->InitAudioListener();
}

void QBSound2D::RemoveAudioListener() {
    if (QBSound2D* self = Instance()) self->DeleteAudioListener();
}

void QBSound2D::InitAudioListener() {
    // A second call while a listener is live adds none.
    if (m_audioListener.IsLive()) return;
    m_audioListener = &Owner().AddComponent<engine::SoundListener>();
}

void QBSound2D::DeleteAudioListener() {
    if (engine::SoundListener* listener = m_audioListener.Get()) GetWorld().Destroy(*listener);
    // Cleared at once, so a following InitAudioListener adds a new listener and doesn't count on
    // the one just given up.
    m_audioListener.Reset();
}
