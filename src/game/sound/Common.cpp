/*
 * Turns sound keys into plays on QBSound2D or on an object's own sources, and text keys into label
 * texts. The 2D forms end in Play, which applies the table row's rules and files the resulting id
 * in s_soundIds; the calls by key later find the effect through that map. The 3D forms share the
 * row lookup and file choice but pass by the rules, the ids and the trace. Formatted texts go
 * through TextOf first and Format second. The maps and the clock anchor are static, so a fresh run
 * has to call ResetStatics.
 */
#include "game/sound/Common.h"

#include <chrono>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Label.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/SoundTemplate.h"
#include "game/sound/StringsTemplate.h"
#include "game/sound/Voice.h"
#include "game/ui/QBUtils.h"

namespace {

constexpr std::string_view kUnknownKey = "not found SoundEffect key:";
constexpr std::string_view kNoFileChosen = "没有指定的音效资源-播放失败:";

/// The pieces of text between separators, empty ones included ("a::b" -> a, "", b).
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find(separator);
        // With no separator left, at is npos and substr takes the whole rest. Even an empty text
        // therefore gives one empty piece, and the result is never an empty vector.
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

/// One of the row's files, each as likely as the others. A single file draws no random number, so
/// the game's random sequence doesn't depend on which sounds were played.
std::string PickFile(const SoundTemplate& record) {
    const std::vector<std::string_view> pieces = Split(record.Name, ':');
    if (pieces.size() == 1) return std::string(pieces.front());
    // Relies on Range leaving out its upper bound: three files must give 0, 1 or 2.
    const int at = engine::Runtime::Current().GetRandom().Range(0, static_cast<int>(pieces.size()));
    return std::string(pieces[static_cast<std::size_t>(at)]);
}

// The row of the key, or null when the table has none; callers have to test it.
const SoundTemplate* Row(std::string_view key) {
    return SoundTemplate::Tem(std::string(key));
}

// Hands the id straight back, so a caller can trace and return in one statement.
std::int32_t TraceSound(std::string_view key, std::int32_t id) {
    engine::Trace& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("sound", {{"key", key}, {"id", id}});
    return id;
}

std::int32_t IdOf(std::string_view key) {
    // The map's transparent std::less<> lets a string_view be looked up without building a string.
    // The result -1 means that no play of this key has got an id yet.
    auto it = Common::s_soundIds.find(key);
    return it == Common::s_soundIds.end() ? -1 : it->second;
}

/// The clip of a chosen file, or nullptr with the warning that names both places looked in.
const engine::SoundClip* LoadChosen(const std::string& piece) {
    const std::string path = Common::s_default_audio_path + piece;
    const engine::SoundClip* clip = engine::AudioSystem::Current().LoadClip(path);
    if (!clip) {
        // "未找到  Audio Clip :{0} 和 {1}": the localized place, then the default one.
        engine::Log::Warning("未找到  Audio Clip :" + Common::s_localization_audio_path.value_or("") + piece +
                             " 和 " + path);
    }
    return clip;
}

}  // namespace

// ===== Sound commands =============================================================================

std::int32_t Common::PlaySoundEffect(std::string_view key) {
    // Tested ahead of the row lookup, so an unknown key gives no warning while sound is off.
    if (!Voice::GetVoice()) return TraceSound(key, -1);
    const SoundTemplate* record = Row(key);
    if (!record) {
        engine::Log::Warning(std::string(kUnknownKey) + std::string(key));
        return TraceSound(key, -1);
    }
    // Play has many early returns and traces none of them; wrapping the call here gives one event
    // per request, whichever way it ends.
    return TraceSound(key, Play(key, record->Delay, record->IsLoop, record->Volume, false, record));
}

std::int32_t Common::PlaySoundEffect(std::string_view key, float delay, bool loop, float volume,
                                     bool bOneShot, const SoundTemplate* record) {
    return TraceSound(key, Play(key, delay, loop, volume, bOneShot, record));
}

void Common::PlaySoundEffectOneShot(std::string_view key) {
    if (!Voice::GetVoice()) {
        TraceSound(key, -1);
        return;
    }
    const SoundTemplate* record = Row(key);
    if (!record) {
        engine::Log::Warning(std::string(kUnknownKey) + std::string(key));
        TraceSound(key, -1);
        return;
    }
    // The row's delay and loop are passed along, but the one-shot branch of Play uses neither. The
    // row's exclusion, stop list and gap do apply.
    TraceSound(key, Play(key, record->Delay, record->IsLoop, record->Volume, true, record));
}

std::int32_t Common::Play(std::string_view key, float delay, bool loop, float volume, bool bOneShot,
                          const SoundTemplate* record) {
    // Needed here as well, because the long PlaySoundEffect form comes in without testing the
    // switch.
    if (!Voice::GetVoice()) return -1;
    if (!record) record = Row(key);
    if (!record) {
        engine::Log::Warning(std::string(kUnknownKey) + std::string(key));
        return -1;
    }
    // Picked ahead of the rules, so a row with several files draws from the random sequence even
    // when a rule then refuses the play.
    const std::string piece = PickFile(*record);
    if (piece.empty()) {
        engine::Log::Warning(std::string(kNoFileChosen) + std::string(key));
        return -1;
    }
    // Split makes one empty piece of an empty text, so without this test an empty list would ask
    // about the key "".
    if (!record->MutexSoundID.empty()) {
        for (std::string_view other : Split(record->MutexSoundID, ',')) {
            if (IsPlaySoundEffect(other)) return -1;
        }
    }
    // Comes before the gap rule, so a play that the gap refuses has already stopped these keys.
    if (!record->MutexAndStopSoundID.empty()) {
        for (std::string_view other : Split(record->MutexAndStopSoundID, ','))
            StopSoundEffect(other);
    }
    if (record->MutexGapTime != 0.0f) {
        const std::int64_t now = WallClockMillis();
        auto last = lastSoundTime.find(key);
        // Seconds against milliseconds: with a gap of 0.5, a request 300 ms after the last start
        // is refused (500 > 300), and one after exactly 500 ms passes.
        if (last != lastSoundTime.end() &&
            record->MutexGapTime * 1000.0f > static_cast<float>(now - last->second)) {
            // The stored time stays as it was, so repeated requests can't keep pushing the end of
            // the gap away.
            return -1;
        }
        // Stored before the clip loads: a start that then fails still opens a new gap.
        if (last == lastSoundTime.end()) {
            lastSoundTime.emplace(std::string(key), now);
        } else {
            last->second = now;
        }
    }
    const engine::SoundClip* clip = LoadChosen(piece);
    if (!clip) return -1;
    // A one-shot leaves s_soundIds alone: the key goes on naming its previous effect with an id,
    // and stopping by key doesn't reach the one-shot.
    if (bOneShot) {
        QBSound2D::PlayEffectOneShot(clip, volume);
        return -1;
    }
    const std::int32_t id = QBSound2D::PlayEffect(clip, loop, volume, delay);
    // The player refused the start, so the key keeps the id it had before.
    if (id == -1) return -1;
    if (auto it = s_soundIds.find(key); it != s_soundIds.end()) {
        it->second = id;
    } else {
        s_soundIds.emplace(std::string(key), id);
    }
    return id;
}

void Common::PlayBackground(std::string_view key) {
    if (!Voice::GetMusic()) return;
    const SoundTemplate* record = Row(key);
    if (!record) {
        engine::Log::Warning(std::string(kUnknownKey) + std::string(key));
        return;
    }
    // Goes to the player by file name, not by clip, because the player recognises the current
    // track by its name. The rules of Play don't apply to music.
    QBSound2D::PlayBackgroundMusic(PickFile(*record), 1.0f);
}

void Common::StopSoundEffect(std::string_view key) {
    // Reaches the latest id alone: if the key was started as 4 and then as 7 and both still sound,
    // 7 stops and 4 plays on.
    if (const std::int32_t id = IdOf(key); id != -1) StopSoundEffect(id);
}

void Common::StopSoundEffect(std::int32_t id) {
    QBSound2D::StopEffect(id);
}

bool Common::IsPlaySoundEffect(std::string_view key) {
    const std::int32_t id = IdOf(key);
    return id != -1 && IsPlaySoundEffect(id);
}

bool Common::IsPlaySoundEffect(std::int32_t id) {
    return QBSound2D::IsPlaying(id);
}

void Common::PauseEffect(std::string_view key) {
    if (const std::int32_t id = IdOf(key); id != -1) PauseEffect(id);
}

void Common::PauseEffect(std::int32_t id) {
    QBSound2D::PauseEffect(id);
}

void Common::ResumeEffect(std::string_view key) {
    if (const std::int32_t id = IdOf(key); id != -1) ResumeEffect(id);
}

void Common::ResumeEffect(std::int32_t id) {
    QBSound2D::ResumeEffect(id);
}

void Common::PlaySoundEffect3D(engine::GameObject* gameObject, std::string_view key, bool loop, float minDis,
                               float maxDis, float volume, float delay, int audioSourceIndex) {
    if (!gameObject || !Voice::GetVoice()) return;
    const std::vector<engine::SoundSource*> sources = engine::SoundSource::On(*gameObject);
    engine::SoundSource* source = nullptr;
    // On an object with two sources, 0 and 1 reuse an existing one, while 2 or -1 adds a third.
    if (audioSourceIndex >= 0 && static_cast<std::size_t>(audioSourceIndex) < sources.size()) {
        source = sources[static_cast<std::size_t>(audioSourceIndex)];
    } else {
        source = &gameObject->AddComponent<engine::SoundSource>();
        // The new source should start through PlayAfter below, not by the object being enabled.
        source->SetPlayOnEnable(false);
    }
    const SoundTemplate* record = Row(key);
    if (!record) {
        engine::Log::Info(std::string(kUnknownKey) + std::string(key));
        return;
    }
    // Of the row only the file names are used here. Exclusion, stop list and gap are not
    // consulted, and with no id filed such a sound doesn't count as playing when another key's
    // exclusion list names this one.
    const std::string piece = PickFile(*record);
    if (piece.empty()) {
        engine::Log::Warning(std::string(kNoFileChosen) + std::string(key));
        return;
    }
    const engine::SoundClip* clip = LoadChosen(piece);
    if (!clip) return;
    source->SetClip(clip);
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetSpatial(true);
    source->SetDistanceRange(minDis, maxDis);
    source->PlayAfter(delay);
}

void Common::PlaySoundEffect3D(engine::GameObject* gameObject, std::string_view key, int audioSourceIndex) {
    if (!gameObject || !Voice::GetVoice()) return;
    const SoundTemplate* record = Row(key);
    if (!record) {
        engine::Log::Info(std::string(kUnknownKey) + std::string(key));
        return;
    }
    // The row serves here for its settings; the long form looks it up again by key to choose the
    // file.
    PlaySoundEffect3D(gameObject, key, record->IsLoop, kDefault3DMinDistance, kDefault3DMaxDistance,
                      record->Volume, record->Delay, audioSourceIndex);
}

void Common::StopSoundEffect3D(engine::GameObject* gameObject, int audioSourceIndex) {
    if (!gameObject) return;
    const std::vector<engine::SoundSource*> sources = engine::SoundSource::On(*gameObject);
    if (audioSourceIndex == -1) {
        for (engine::SoundSource* source : sources)
            source->Stop();
    } else if (audioSourceIndex >= 0 && static_cast<std::size_t>(audioSourceIndex) < sources.size()) {
        sources[static_cast<std::size_t>(audioSourceIndex)]->Stop();
    }
}

std::int64_t Common::WallClockMillis() {
    // Anchored once, then carried on by the runtime's real time: a device clock set back can't hold
    // a key inside its gap for hours, and headless runs on the simulated clock repeat exactly.
    const double realSeconds = engine::Runtime::Current().GetWorld().GetTime().unscaledTime;
    const std::int64_t realMillis = std::llround(realSeconds * 1000.0);
    // Example: first asked at real time 5000 ms when the system clock says E, the base is E -
    // 5000. At real time 8000 ms the result is E + 3000, whatever the device clock says by then.
    if (!s_wallClockBase) {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        s_wallClockBase =
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() - realMillis;
    }
    return *s_wallClockBase + realMillis;
}

// ===== Vibration ==================================================================================

void Common::PlayVibrate() {
    if (Voice::GetHaptic()) engine::Vibrate();
}

// ===== Texts and views ============================================================================

namespace {

/// The text of the key, or the key itself (with a warning) when the table has no such row.
std::string TextOf(std::string_view key) {
    if (const StringsTemplate* row = StringsTemplate::Tem(std::string(key))) return row->text;
    engine::Log::Warning("no text for key " + std::string(key) + "; showing the key");
    return std::string(key);
}

/// Replaces "{N}" by args[N] and "{{" / "}}" by single braces; anything else stays as written.
std::string Format(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Has to come before the placeholder test, so that "{{0}}" gives the literal "{0}" and not
        // the first argument.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        // A single closing brace also ends up here and is copied like any other character.
        if (c != '{') {
            out += c;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        const std::string_view inside = close == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(text).substr(i + 1, close - i - 1);
        // At most five digits, and nothing but digits, so std::stoul can neither throw nor give an
        // index out of its range.
        const bool digits = !inside.empty() && inside.size() < 6 &&
                            inside.find_first_not_of("0123456789") == std::string_view::npos;
        // The 0 for a non-number is never used as an index, since the next test looks at digits
        // first.
        const std::size_t index = digits ? std::stoul(std::string(inside)) : 0;
        if (!digits || index >= args.size()) {
            engine::Log::Warning("text \"" + text + "\": placeholder without an argument at " +
                                 std::to_string(i));
            // Only the brace is written; the scan goes on with the next character, so "{x}" comes
            // out unchanged piece by piece.
            out += c;
            continue;
        }
        // The argument is appended without being scanned, so braces inside it stay as they are.
        // Setting i to the closing brace lets the loop's own step move past it: "{0} m" with "12"
        // gives "12 m".
        out += args[index];
        i = close;
    }
    return out;
}

}  // namespace

std::string Common::GetString(std::string_view key) {
    return TextOf(key);
}

std::string Common::GetString(std::int32_t key) {
    return TextOf("@" + std::to_string(key));
}

std::string Common::GetString(std::string_view key, const std::vector<std::string>& args) {
    return Format(TextOf(key), args);
}

engine::GameObject* Common::InstantiateDump(std::string_view path, engine::GameObject* parent) {
    engine::GameObject* copy = QBUtils::InstantiateTemplate(path, parent);
    if (!copy) return nullptr;
    for (engine::Label* label : copy->FindComponentsInTree<engine::Label>()) {
        const std::string& name = label->Owner().Name();
        // The object's whole name, with its "@", is the key. Labels named otherwise keep the text
        // they have in the template.
        if (name.starts_with('@')) label->SetText(TextOf(name));
    }
    return copy;
}

// ===== Statics ====================================================================================

void Common::ResetStatics() {
    s_soundIds.clear();
    // Has to go together with the anchor below: times measured from the old anchor can't be
    // compared with times from the next one.
    lastSoundTime.clear();
    s_wallClockBase.reset();
}
