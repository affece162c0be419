// The keyed sound commands: the switch, the table, the random file choice, the exclusion, stop and
// gap rules, the remembered ids and the positional forms.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/sound/Common.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/SoundFixture.h"
#include "game/sound/SoundTemplate.h"
#include "game/sound/Voice.h"

namespace {

/// A row made in the test: the table's own rows have no rules.
SoundTemplate Row(std::string key, std::string name, std::string mutex = "", std::string stop = "",
                  float gap = 0.0f, bool loop = false) {
    // The constructor takes the file name fifth, after the mutex list, stop list and gap, while
    // this helper takes it second. Delay is fixed at 0 and volume at 1.
    return SoundTemplate(std::move(key), std::move(mutex), std::move(stop), gap, std::move(name), 0.0f, loop,
                         1.0f);
}

std::int32_t Play(const SoundTemplate& row) {
    // Passing the row itself lets keys that are not in the table be played; the kept ids and gap
    // times still go by row.key. The false asks for a normal play with an id, not a one-shot.
    return Common::PlaySoundEffect(row.key, row.Delay, row.IsLoop, row.Volume, false, &row);
}

class CommonTest : public test::SoundFixture {
protected:
    // Counts lines whose whole text matches, so a longer line that merely contains the text is
    // left out.
    int Count(const engine::LogRecorder& log, std::string_view text) {
        int n = 0;
        for (const auto& line : log.Lines())
            n += line.text == text ? 1 : 0;
        return n;
    }
};

TEST_F(CommonTest, WithTheSoundSwitchOffNothingPlaysAndNothingIsKept) {
    Voice::SetVoice(false);
    engine::LogRecorder log;
    EXPECT_EQ(Common::PlaySoundEffect("Common:button"), -1);
    Common::PlaySoundEffectOneShot("Common:button");
    // This row has a gap, so the empty lastSoundTime below shows that the switch is checked before
    // a start time is noted.
    EXPECT_EQ(Play(Row("SFX:gap", "a", "", "", 0.5f)), -1);
    Common::PlaySoundEffect3D(&Make("speaker"), "Common:button", 0);
    EXPECT_TRUE(Common::s_soundIds.empty());
    EXPECT_TRUE(Common::lastSoundTime.empty());
    EXPECT_EQ(Player().EffectCount(), 0u);
    EXPECT_EQ(Bg().OverlappingCount(), 0);
    EXPECT_TRUE(engine::SoundSource::On(*World().FindActive("speaker")).empty());
    EXPECT_TRUE(log.Lines().empty());
    // Four calls were made and three left an event. A request turned down by the switch is still
    // traced, with id -1, though nothing is logged.
    ASSERT_EQ(Events("sound").size(), 3u);
    EXPECT_EQ(Events("sound")[0]["id"], -1);
}

TEST_F(CommonTest, AKeyPlaysItsRowAndTheLastIdIsKept) {
    const std::int32_t first = Common::PlaySoundEffect("Common:button");
    const std::int32_t second = Common::PlaySoundEffect("Common:button");
    EXPECT_EQ(first, 1025);
    EXPECT_EQ(second, 1026);
    EXPECT_EQ(Common::s_soundIds.at("Common:button"), second);
    EXPECT_EQ(SourceOf(first)->Clip(), Clip("button"));
    EXPECT_FALSE(SourceOf(first)->Loop());

    Common::StopSoundEffect("Common:button");  // only the last one
    EXPECT_TRUE(Common::IsPlaySoundEffect(first));
    EXPECT_FALSE(Common::IsPlaySoundEffect(second));
    // The query by key looks only at the kept id, which is the stopped second one, so it answers
    // false although the first is still playing.
    EXPECT_FALSE(Common::IsPlaySoundEffect("Common:button"));

    std::vector<std::pair<std::string, int>> sounds;
    for (const auto& e : Events("sound"))
        sounds.emplace_back(e["key"], e["id"]);
    EXPECT_EQ(sounds,
              (std::vector<std::pair<std::string, int>>{{"Common:button", 1025}, {"Common:button", 1026}}));
}

TEST_F(CommonTest, ByKeyPauseResumeAndQueryFollowTheLastPlay) {
    const std::int32_t id = Common::PlaySoundEffect("Common:button");
    Frames(6);
    Common::PauseEffect("Common:button");
    EXPECT_FALSE(Common::IsPlaySoundEffect("Common:button"));
    // A paused effect stays registered with the player and can still be found by its id; it just
    // no longer counts as playing.
    EXPECT_TRUE(QBSound2D::FindEffect(id)->IsPause);
    Frames(6);
    Common::ResumeEffect("Common:button");
    EXPECT_TRUE(Common::IsPlaySoundEffect(id));
    // Six frames before the pause make 0.1 s. The six paused frames add nothing, otherwise this
    // would read 0.2.
    EXPECT_NEAR(SourceOf(id)->PlayPosition(), 0.1, 1e-6);

    // A key never played has no id: nothing happens to anything.
    Common::StopSoundEffect("Common:close");
    Common::PauseEffect("Common:close");
    Common::ResumeEffect("Common:close");
    EXPECT_FALSE(Common::IsPlaySoundEffect("Common:close"));
    EXPECT_TRUE(Common::IsPlaySoundEffect(id));
}

TEST_F(CommonTest, OneShotsGetNoIdAndLeaveTheKeptIdsAlone) {
    const std::int32_t id = Common::PlaySoundEffect("Common:close");
    Common::PlaySoundEffectOneShot("Common:close");
    // The fifth argument asks for a one-shot, which returns -1 even though it plays. Here -1 is
    // therefore not a sign of failure, as the overlapping count of 2 confirms.
    EXPECT_EQ(Common::PlaySoundEffect("Common:close", 0.0f, false, 0.5f, true, nullptr), -1);
    EXPECT_EQ(Common::s_soundIds.at("Common:close"), id);
    EXPECT_EQ(Bg().OverlappingCount(), 2);
    EXPECT_EQ(Player().EffectCount(), 1u);
    // One-shots use up no number either: the next normal play follows directly on the first id.
    EXPECT_EQ(Common::PlaySoundEffect("Common:close"), id + 1);
}

TEST_F(CommonTest, RefusalsKeepTheLastIdAndAreLogged) {
    const std::int32_t id = Common::PlaySoundEffect("Common:button");
    QBSound2D::MuteSoundEffect(true);
    engine::LogRecorder log;
    EXPECT_EQ(Common::PlaySoundEffect("Common:button"), -1);  // refused by the player: no log
    EXPECT_EQ(Common::s_soundIds.at("Common:button"), id);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(Common::PlaySoundEffect("SFX:nope"), -1);
    // The mute is still on, yet the missing file is reported, so looking up the clip does not
    // depend on the mute. The message gives both the bare name and the one under Audio/.
    EXPECT_EQ(Play(Row("SFX:missing", "nothere")), -1);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "not found SoundEffect key:SFX:nope");
    EXPECT_EQ(log.Lines()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[1].text, "未找到  Audio Clip :nothere 和 Audio/nothere");
    // A key whose plays have all failed gets no entry at all, rather than one holding -1.
    EXPECT_FALSE(Common::s_soundIds.contains("SFX:nope"));
    EXPECT_FALSE(Common::s_soundIds.contains("SFX:missing"));
}

TEST_F(CommonTest, AStartWithinTheGapIsRefusedAndDoesNotMoveIt) {
    const SoundTemplate gap = Row("SFX:gap", "a", "", "", 0.5f);
    const std::int32_t first = Play(gap);
    ASSERT_NE(first, -1);
    const std::int64_t started = Common::lastSoundTime.at("SFX:gap");

    Frames(24);  // 400 ms
    EXPECT_EQ(Play(gap), -1);
    // The gap runs from the last accepted start. Had the refusal at 400 ms moved it, the play at
    // 500 ms would be only 100 ms later and would be refused too.
    EXPECT_EQ(Common::lastSoundTime.at("SFX:gap"), started);
    EXPECT_EQ(Common::s_soundIds.at("SFX:gap"), first);

    Frames(6);  // exactly 500 ms after the first start
    // The limit itself is allowed: exactly 500 ms is enough. The refused attempt used no id, so
    // this one is first + 1.
    const std::int32_t second = Play(gap);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Common::lastSoundTime.at("SFX:gap"), started + 500);

    // The gap is per key, and keys without one keep no time.
    EXPECT_NE(Play(Row("SFX:other", "a", "", "", 0.5f)), -1);
    EXPECT_NE(Common::PlaySoundEffect("Common:button"), -1);
    EXPECT_EQ(Common::lastSoundTime.size(), 2u);
}

TEST_F(CommonTest, AStartThatFailsStillOpensAGap) {
    const SoundTemplate broken = Row("SFX:gap", "nothere", "", "", 0.5f);
    EXPECT_EQ(Play(broken), -1);
    // The start time is noted before the clip is found to be missing, so a failed start blocks its
    // key like a successful one.
    EXPECT_TRUE(Common::lastSoundTime.contains("SFX:gap"));
    Frames(6);
    const SoundTemplate fixed = Row("SFX:gap", "a", "", "", 0.5f);
    // Only 100 ms have passed since the failure, so even a row with a good file is refused under
    // the same key. After 30 more frames it is 600 ms and the play goes through.
    EXPECT_EQ(Play(fixed), -1);
    Frames(30);
    EXPECT_NE(Play(fixed), -1);
}

TEST_F(CommonTest, ExclusionIsCheckedBeforeTheStopList) {
    // Both loop, so they cannot run out by themselves and a later "not playing" must come from a
    // stop.
    const SoundTemplate a = Row("SFX:a", "a", "", "", 0.0f, true);
    const SoundTemplate b = Row("SFX:b", "b", "", "", 0.0f, true);
    const std::int32_t aId = Play(a);
    const std::int32_t bId = Play(b);

    // Excluded by b (second in its list) although its stop list names a: a plays on.
    const SoundTemplate both = Row("SFX:both", "long", "SFX:none,SFX:b", "SFX:a");
    // If the stop list ran first, a refused sound would still silence a. The key SFX:none has
    // never played and excludes nothing.
    EXPECT_EQ(Play(both), -1);
    EXPECT_TRUE(Common::IsPlaySoundEffect(aId));
    EXPECT_FALSE(Common::s_soundIds.contains("SFX:both"));

    // With b stopped, the same row starts and stops a on the way.
    Common::StopSoundEffect("SFX:b");
    EXPECT_FALSE(Common::IsPlaySoundEffect(bId));
    EXPECT_NE(Play(both), -1);
    EXPECT_FALSE(Common::IsPlaySoundEffect(aId));
    EXPECT_TRUE(Common::IsPlaySoundEffect("SFX:both"));

    // A stop list of several keys stops each of them.
    Play(a);
    Play(b);
    EXPECT_NE(Play(Row("SFX:stopper", "long", "", "SFX:a,SFX:b")), -1);
    EXPECT_FALSE(Common::IsPlaySoundEffect("SFX:a"));
    EXPECT_FALSE(Common::IsPlaySoundEffect("SFX:b"));
}

TEST_F(CommonTest, TheFileIsChosenAtRandomAmongTheListedOnes) {
    struct Case {
        const char* name;
        std::map<std::string, int> expect;  // file -> about how many of 400 plays; "" is the empty piece
    } cases[] = {
        {"a:b", {{"Audio/a", 200}, {"Audio/b", 200}}},
        {"a:", {{"Audio/a", 200}, {"", 200}}},
        {"a:b:a", {{"Audio/a", 267}, {"Audio/b", 133}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundTemplate row = Row("SFX:pick", c.name);
        engine::LogRecorder log;
        std::map<std::string, int> seen;
        for (int i = 0; i < 400; ++i) {
            const std::int32_t id = Play(row);
            if (id == -1) {
                ++seen[""];
                continue;
            }
            ++seen[SourceOf(id)->Clip()->Path()];
            // Each effect is stopped at once so that the 400 plays do not pile up in the player.
            QBSound2D::StopEffect(id);
        }
        // Equal sizes mean that no unlisted file turned up. This has to come before the lookups
        // below, since indexing the map adds entries that are absent.
        ASSERT_EQ(seen.size(), c.expect.size());
        for (const auto& [file, about] : c.expect) {
            // For an even split the standard deviation over 400 plays is 10, so a margin of 45
            // leaves room for chance.
            EXPECT_NEAR(seen[file], about, 45) << file;
        }
        // Each draw of the empty piece logs one line. For a:b and a:b:a the lookup gives 0, so no
        // such line may appear.
        EXPECT_EQ(Count(log, "没有指定的音效资源-播放失败:SFX:pick"), seen[""]);
    }
}

TEST_F(CommonTest, BackgroundMusicPlaysItsFileAtFullVolumeOnce) {
    Common::PlayBackground("BGM:bg");
    EXPECT_EQ(Bg().Clip(), Clip("bg"));
    EXPECT_FLOAT_EQ(Bg().Volume(), 1.0f);
    EXPECT_TRUE(Bg().IsPlaying());
    Frames(30);
    Common::PlayBackground("BGM:bg");
    // Asking for the music already playing does not restart it: the position is still the 0.5 s
    // reached after 30 frames, and no second event is traced.
    EXPECT_NEAR(Bg().PlayPosition(), 0.5, 1e-6);
    EXPECT_EQ(Events("music").size(), 1u);

    engine::LogRecorder log;
    Common::PlayBackground("BGM:none");
    EXPECT_TRUE(log.Contains("not found SoundEffect key:BGM:none"));
    // An unknown key leaves the current music in place.
    EXPECT_EQ(Bg().Clip(), Clip("bg"));
}

TEST_F(CommonTest, BackgroundMusicWaitsForTheMusicSwitch) {
    Voice::SetMusic(false, false);
    Common::PlayBackground("BGM:bg");
    EXPECT_EQ(Bg().Clip(), nullptr);
    EXPECT_TRUE(Events("music").empty());
}

TEST_F(CommonTest, PositionalSoundsUseTheGivenSourceOrAddOne) {
    engine::GameObject& speaker = Make("speaker");
    // After the key come loop, minimum and maximum distance, volume, delay and source index. The
    // object has no source yet, so index 0 adds one.
    Common::PlaySoundEffect3D(&speaker, "Common:button", true, 2.0f, 20.0f, 0.5f, 0.0f, 0);
    std::vector<engine::SoundSource*> sources = engine::SoundSource::On(speaker);
    ASSERT_EQ(sources.size(), 1u);
    engine::SoundSource& source = *sources[0];
    EXPECT_EQ(source.Clip(), Clip("button"));
    EXPECT_TRUE(source.Loop());
    EXPECT_FLOAT_EQ(source.Volume(), 0.5f);
    EXPECT_TRUE(source.Spatial());
    EXPECT_FLOAT_EQ(source.MinDistance(), 2.0f);
    EXPECT_FLOAT_EQ(source.MaxDistance(), 20.0f);
    EXPECT_FALSE(source.PlayOnEnable());
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Player().EffectCount(), 0u);  // no id is kept
    EXPECT_TRUE(Common::s_soundIds.empty());

    // Index 0 now exists: the same source plays the next sound, with the delay given.
    Common::PlaySoundEffect3D(&speaker, "Common:close", false, 1.0f, 5.0f, 1.0f, 0.5f, 0);
    EXPECT_EQ(engine::SoundSource::On(speaker).size(), 1u);
    EXPECT_EQ(source.Clip(), Clip("close"));
    EXPECT_EQ(source.State(), engine::SoundState::Waiting);

    // The short form takes the row's settings and the default distances.
    Common::PlaySoundEffect3D(&speaker, "Common:close", 5);
    sources = engine::SoundSource::On(speaker);
    // Index 5 is beyond the single existing source. One source is appended; the list is not filled
    // up to that index.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FALSE(sources[1]->Loop());
    EXPECT_FLOAT_EQ(sources[1]->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(sources[1]->MinDistance(), Common::kDefault3DMinDistance);
    EXPECT_FLOAT_EQ(sources[1]->MaxDistance(), Common::kDefault3DMaxDistance);
    EXPECT_EQ(sources[1]->State(), engine::SoundState::Playing);
}

TEST_F(CommonTest, PositionalSoundsOfUnknownKeysLogAnInformationLine) {
    engine::GameObject& speaker = Make("speaker");
    engine::LogRecorder log;
    Common::PlaySoundEffect3D(&speaker, "SFX:nope", 0);  // the short form adds nothing
    EXPECT_TRUE(engine::SoundSource::On(speaker).empty());
    // The long form picks or adds its source before it looks up the key, so an unknown key still
    // leaves an idle source behind. The short form looks up the key first.
    Common::PlaySoundEffect3D(&speaker, "SFX:nope", false, 1.0f, 10.0f, 1.0f, 0.0f, 0);
    EXPECT_EQ(engine::SoundSource::On(speaker).size(), 1u);  // the long form's new source stays
    ASSERT_EQ(log.Lines().size(), 2u);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Info);
        EXPECT_EQ(line.text, "not found SoundEffect key:SFX:nope");
    }
    // A null object must simply be tolerated.
    Common::PlaySoundEffect3D(nullptr, "Common:button", 0);
}

TEST_F(CommonTest, StoppingPositionalSoundsByIndex) {
    engine::GameObject& bare = Make("bare");
    // Index -1 means every source on the object; with no sources, or no object, it does nothing
    // and adds none.
    Common::StopSoundEffect3D(&bare, -1);
    Common::StopSoundEffect3D(nullptr, -1);
    EXPECT_TRUE(engine::SoundSource::On(bare).empty());

    engine::GameObject& speaker = Make("speaker");
    for (int i = 0; i < 3; ++i)
        Common::PlaySoundEffect3D(&speaker, "Common:button", true, 1.0f, 10.0f, 1.0f, 0.0f, i);
    const std::vector<engine::SoundSource*> sources = engine::SoundSource::On(speaker);
    ASSERT_EQ(sources.size(), 3u);
    // Reads the same three source pointers after each stop, which works because stopping leaves
    // the sources on the object.
    auto playing = [&] {
        std::vector<bool> out;
        for (auto* s : sources)
            out.push_back(s->IsPlaying());
        return out;
    };
    Common::StopSoundEffect3D(&speaker, 3);
    // Only -1 has the special meaning; other negative indexes, like one past the end, are ignored.
    Common::StopSoundEffect3D(&speaker, -2);
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
    Common::StopSoundEffect3D(&speaker, 1);
    EXPECT_EQ(playing(), (std::vector<bool>{true, false, true}));
    Common::StopSoundEffect3D(&speaker, -1);
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
}

TEST_F(CommonTest, VibrationFollowsTheHapticSwitch) {
    Common::PlayVibrate();
    EXPECT_EQ(Rt().GetTrace().Count("vibrate"), 1);
    Voice::SetHaptic(false);
    Common::PlayVibrate();
    // The count stays at 1: with the switch off, a vibration is not even traced, unlike a sound.
    EXPECT_EQ(Rt().GetTrace().Count("vibrate"), 1);
}

}  // namespace
