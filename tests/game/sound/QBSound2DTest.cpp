// The sound player on the simulated mixer, frame by frame (1/60 s a frame).
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SoundListener.h"
#include "engine/core/Log.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/SoundFixture.h"

namespace {

using engine::SoundState;

// Drives the sound player through its static calls on the fixture's runtime, steps time with
// Frames, and reads the outcome back from effect records, the mixer's sources, the trace and the
// store. Time moves only in Frames, so calls with no Frames between them share one instant; the
// reuse and sweep cases depend on that. A fresh runtime for each test lets ids be written as plain
// numbers from 1025. Source counts include the music source, so they run one above the number of
// effect sources.
class QBSound2DTest : public test::SoundFixture {};

TEST_F(QBSound2DTest, SetUpAddsAListenerAndALoopingSilentMusicSource) {
    EXPECT_EQ(QBSound2D::Instance(), &Player());
    EXPECT_EQ(App().GetComponent<engine::SoundListener>(), Player().Listener());
    EXPECT_NE(Player().Listener(), nullptr);
    EXPECT_TRUE(Bg().Loop());
    EXPECT_FALSE(Bg().PlayOnEnable());
    EXPECT_FALSE(Bg().Muted());
    EXPECT_EQ(Bg().State(), SoundState::Stopped);
    EXPECT_EQ(Audio().ListenerVolume(), 1.0f);
}

TEST_F(QBSound2DTest, ASecondPlayerStaysInert) {
    // Added while the first player is alive, so it must neither take over Instance nor make a
    // source or listener of its own.
    auto& other = Make("other").AddComponent<QBSound2D>();
    EXPECT_EQ(QBSound2D::Instance(), &Player());
    EXPECT_EQ(other.BackgroundSource(), nullptr);
    EXPECT_EQ(other.Listener(), nullptr);
    // The static call still reaches the first player: its count goes to 1 and the other's stays at
    // 0.
    EXPECT_EQ(QBSound2D::PlayEffect("long", false, 1.0f, 0.0f), 1025);
    EXPECT_EQ(Player().EffectCount(), 1u);
    EXPECT_EQ(other.EffectCount(), 0u);
}

TEST_F(QBSound2DTest, WithoutAPlayerPlaysGiveNoIdAndQueriesFalse) {
    World().Destroy(App());
    // One frame is stepped after Destroy so that the removal has gone through before Instance is
    // read.
    Frames(1);
    ASSERT_EQ(QBSound2D::Instance(), nullptr);
    EXPECT_EQ(QBSound2D::PlayEffect("long", false, 1.0f, 0.0f), -1);
    EXPECT_FALSE(QBSound2D::IsPlaying(1025));
    EXPECT_EQ(QBSound2D::FindEffect(1025), nullptr);
    // These calls give no result to check; they only have to return, and the empty trace shows
    // that no music was started, paused or resumed.
    QBSound2D::PlayEffectOneShot("long", 1.0f);
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    QBSound2D::PauseBackgroundMusic();
    QBSound2D::ResumeBackgroundMusic();
    QBSound2D::StopEffect(1025);
    QBSound2D::StopAllEffect();
    EXPECT_TRUE(Events("music").empty());
}

TEST_F(QBSound2DTest, IdsStartAt1025AndGrowWhetherOrNotASourceIsReused) {
    std::vector<std::int32_t> ids;
    // The plays are 10 frames apart, about 0.167 s, which is past the 0.1 s a source must age
    // before it can be taken again.
    for (int i = 0; i < 4; ++i) {
        ids.push_back(QBSound2D::PlayEffect("blip", false, 1.0f, 0.0f));
        Frames(10);  // each blip is long finished and old enough to be reused by the next play
    }
    // An id belongs to a play and not to a source, so four plays on one source still use four ids.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1025, 1026, 1027, 1028}));
    EXPECT_EQ(SourceCount(), 2);  // the music source and the one effect source, reused each time
    EXPECT_EQ(Player().EffectCount(), 1u);
    EXPECT_EQ(QBSound2D::FindEffect(1025), nullptr);  // filed under its newest id only
    ASSERT_NE(QBSound2D::FindEffect(1028), nullptr);
    EXPECT_EQ(QBSound2D::FindEffect(1028)->KeyEffectId, 1028);
}

TEST_F(QBSound2DTest, ASourceIsNeverReusedWithinATenthOfASecondOfItsStart) {
    const std::int32_t first = QBSound2D::PlayEffect("blip", false, 1.0f, 0.0f);
    engine::SoundSource* firstSource = SourceOf(first);
    Frames(3);  // 0.05 s: the blip has ended, but it started too recently
    ASSERT_FALSE(QBSound2D::IsPlaying(first));
    const std::int32_t second = QBSound2D::PlayEffect("blip", false, 1.0f, 0.0f);
    EXPECT_NE(SourceOf(second), firstSource);
    EXPECT_TRUE(QBSound2D::FindEffect(second)->IsInPool);
    Frames(4);  // 0.117 s after the first start, 0.067 s after the second
    const std::int32_t third = QBSound2D::PlayEffect("blip", false, 1.0f, 0.0f);
    // By now the first source is 7 frames old and free, while the second is only 4 frames old and
    // is passed over. Reuse moves the record to the third id, so the first id is no longer found.
    EXPECT_EQ(SourceOf(third), firstSource);
    EXPECT_EQ(QBSound2D::FindEffect(first), nullptr);
    EXPECT_NE(QBSound2D::FindEffect(second), nullptr);
    EXPECT_EQ(SourceCount(), 3);
}

TEST_F(QBSound2DTest, AStoppedEffectIsNotReusedWhileYoungWhateverItsSourceSays) {
    const std::int32_t first = QBSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    QBSound2D::StopEffect(first);  // silent at once, still filed: it is pooled
    ASSERT_NE(QBSound2D::FindEffect(first), nullptr);
    EXPECT_FALSE(QBSound2D::IsPlaying(first));
    const std::int32_t second = QBSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    // No frame has passed, so the first source is 0 s old. Being silent and without a clip is not
    // enough to free it; its age counts as well.
    EXPECT_NE(SourceOf(second), SourceOf(first));
    EXPECT_EQ(SourceCount(), 3);
}

TEST_F(QBSound2DTest, TwoPooledSourcesAndAThirdSweptOnceItHasFallenSilent) {
    Frames(1);  // the first frame starts the once-a-second sweep
    const std::int32_t a = QBSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    const std::int32_t b = QBSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    const std::int32_t c = QBSound2D::PlayEffect("longer", false, 1.0f, 0.0f);  // 1.5 s
    EXPECT_TRUE(QBSound2D::FindEffect(a)->IsInPool);
    EXPECT_TRUE(QBSound2D::FindEffect(b)->IsInPool);
    EXPECT_FALSE(QBSound2D::FindEffect(c)->IsInPool);
    EXPECT_EQ(SourceCount(), 4);

    // 70 frames are 1.17 s after the plays. The two 0.5 s effects are over by then, but c has a
    // third of a second left.
    Frames(70);  // past the first sweep (about 1 s): c still plays, so it stays
    EXPECT_TRUE(QBSound2D::IsPlaying(c));
    EXPECT_EQ(Player().EffectCount(), 3u);
    EXPECT_EQ(SourceCount(), 4);

    // 130 frames after the plays, 2.17 s in all, which covers both the end of c and the following
    // sweep.
    Frames(60);  // c ended at 1.5 s; the sweep at about 2 s takes it
    EXPECT_EQ(QBSound2D::FindEffect(c), nullptr);
    EXPECT_EQ(Player().EffectCount(), 2u);
    EXPECT_EQ(SourceCount(), 3);
    EXPECT_NE(QBSound2D::FindEffect(a), nullptr);  // finished, pooled: kept for the run
    EXPECT_NE(QBSound2D::FindEffect(b), nullptr);

    // Three more seconds give the sweep several chances at the two silent pooled sources. They
    // stay, because it takes only sources outside the pool.
    Frames(180);
    EXPECT_EQ(SourceCount(), 3);
}

TEST_F(QBSound2DTest, APlayThatReusesTheSurplusSourceSavesItFromTheSweep) {
    Frames(1);
    // Two looping effects hold both pooled places for the whole test, so the blip has to get a
    // surplus source.
    QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    const std::int32_t surplus = QBSound2D::PlayEffect("blip", false, 1.0f, 0.0f);
    engine::SoundSource* surplusSource = SourceOf(surplus);
    // 20 frames are 0.33 s: the blip is over and old enough for reuse, and the first sweep, at
    // about 1 s, has not yet taken its source. Waiting past that sweep would leave nothing to
    // reuse.
    Frames(20);
    const std::int32_t next = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    EXPECT_EQ(SourceOf(next), surplusSource);
    // Reuse does not move the source into the pool. What keeps it from the sweep is that it plays
    // again.
    EXPECT_FALSE(QBSound2D::FindEffect(next)->IsInPool);
    Frames(150);  // two sweeps: everything plays, nothing goes
    EXPECT_EQ(Player().EffectCount(), 3u);
    EXPECT_EQ(SourceCount(), 4);
    EXPECT_TRUE(QBSound2D::IsPlaying(next));
}

TEST_F(QBSound2DTest, EffectsTakeTheirLoopVolumeAndDelay) {
    const std::int32_t id = QBSound2D::PlayEffect("long", true, 0.4f, 0.2f);
    engine::SoundSource* source = SourceOf(id);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
    EXPECT_EQ(source->State(), SoundState::Waiting);
    EXPECT_TRUE(QBSound2D::IsPlaying(id));  // a delayed effect counts as playing
    // The delay of 0.2 s is 12 frames, so 13 frames reach just past it.
    Frames(13);
    EXPECT_EQ(source->State(), SoundState::Playing);
    // Two seconds are four lengths of the 0.5 s clip, so only the loop can keep it playing.
    Frames(120);
    EXPECT_TRUE(QBSound2D::IsPlaying(id));
}

TEST_F(QBSound2DTest, StopsOfPooledAndSurplusEffects) {
    const std::int32_t a = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    const std::int32_t c = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    // -1 is what a refused play returns, so callers may pass it straight back. 999 lies below the
    // first id. Neither may disturb the three effects.
    QBSound2D::StopEffect(-1);
    QBSound2D::StopEffect(999);
    EXPECT_EQ(Player().EffectCount(), 3u);

    QBSound2D::StopEffect(a);  // pooled: stays filed under its id, stopped and without a clip
    ASSERT_NE(QBSound2D::FindEffect(a), nullptr);
    EXPECT_FALSE(QBSound2D::IsPlaying(a));
    EXPECT_EQ(SourceOf(a)->Clip(), nullptr);

    QBSound2D::StopEffect(c);  // surplus: gone with its source
    EXPECT_EQ(QBSound2D::FindEffect(c), nullptr);
    EXPECT_FALSE(QBSound2D::IsPlaying(c));
    // The record of c went at once, but the sources are counted a frame later, when the destroyed
    // one has left the object. The music source, a and b remain.
    Frames(1);
    EXPECT_EQ(SourceCount(), 3);
}

TEST_F(QBSound2DTest, StopAllEffectExceptLeavesThatOneAlone) {
    const std::int32_t a = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    const std::int32_t b = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    const std::int32_t c = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    const std::int32_t d = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    // Pausing a first shows that the stop also clears its pause flag, as checked below.
    QBSound2D::PauseEffect(a);
    Frames(10);
    const double kept = SourceOf(c)->PlayPosition();

    QBSound2D::StopAllEffectExcept(c);
    ASSERT_TRUE(QBSound2D::IsPlaying(c));
    // The same position as before the call: c was left running, not stopped and started again.
    EXPECT_DOUBLE_EQ(SourceOf(c)->PlayPosition(), kept);
    EXPECT_FALSE(QBSound2D::IsPlaying(a));
    EXPECT_FALSE(QBSound2D::FindEffect(a)->IsPause);
    EXPECT_FALSE(QBSound2D::IsPlaying(b));
    // c and d are both surplus. Only d loses its record and source here, since c is the one
    // excepted.
    EXPECT_EQ(QBSound2D::FindEffect(d), nullptr);
    Frames(1);
    EXPECT_EQ(SourceCount(), 4);  // music, a, b, c

    QBSound2D::StopAllEffect();
    EXPECT_FALSE(QBSound2D::IsPlaying(c));
    EXPECT_EQ(QBSound2D::FindEffect(c), nullptr);  // c was the surplus source
    EXPECT_EQ(Player().EffectCount(), 2u);
}

TEST_F(QBSound2DTest, APausedEffectResumesFromWhereItWasAndIsNotReused) {
    const std::int32_t id = QBSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    Frames(6);
    QBSound2D::PauseEffect(id);
    const double at = SourceOf(id)->PlayPosition();
    EXPECT_TRUE(QBSound2D::FindEffect(id)->IsPause);
    EXPECT_FALSE(QBSound2D::IsPlaying(id));
    // One second is twice the clip's length, so age and elapsed time alone would make the source
    // look free. The pause has to keep the next play off it.
    Frames(60);
    const std::int32_t other = QBSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    EXPECT_NE(SourceOf(other), SourceOf(id));

    QBSound2D::ResumeEffect(id);
    EXPECT_FALSE(QBSound2D::FindEffect(id)->IsPause);
    EXPECT_TRUE(QBSound2D::IsPlaying(id));
    // The position stood still through the 60 paused frames, so resuming continues from 0.1 s into
    // the clip.
    EXPECT_DOUBLE_EQ(SourceOf(id)->PlayPosition(), at);
    Frames(6);
    EXPECT_NEAR(SourceOf(id)->PlayPosition(), at + 0.1, 1e-6);

    QBSound2D::ResumeEffect(id);  // playing: goes on rather than starting over
    EXPECT_NEAR(SourceOf(id)->PlayPosition(), at + 0.1, 1e-6);
}

TEST_F(QBSound2DTest, MutedEffectsAreRefusedWhileThosePlayingGoOn) {
    const std::int32_t playing = QBSound2D::PlayEffect("long", true, 1.0f, 0.0f);
    QBSound2D::MuteSoundEffect(true);
    // Taken after the first effect started, so the comparison below shows that refused plays add
    // no source.
    const int sources = SourceCount();
    EXPECT_EQ(QBSound2D::PlayEffect("long", false, 1.0f, 0.0f), -1);
    // The form that takes a clip is refused just like the one that takes a name.
    EXPECT_EQ(QBSound2D::PlayEffect(Clip("long"), false, 1.0f, 0.0f), -1);
    QBSound2D::PlayEffectOneShot("blip", 1.0f);
    EXPECT_EQ(SourceCount(), sources);
    // One-shots sound on the music source, so a refused one shows there as no overlapping sound.
    EXPECT_EQ(Bg().OverlappingCount(), 0);
    Frames(60);
    EXPECT_TRUE(QBSound2D::IsPlaying(playing));

    QBSound2D::MuteSoundEffect(false);
    // The next id in line: the two refused plays used none up.
    EXPECT_EQ(QBSound2D::PlayEffect("long", false, 1.0f, 0.0f), playing + 1);
}

TEST_F(QBSound2DTest, OneShotsPlayOverTheMusicWithoutAnId) {
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    Frames(5);
    const double music = Bg().PlayPosition();
    QBSound2D::PlayEffectOneShot("blip", 0.5f);
    QBSound2D::PlayEffectOneShot(Clip("long"), 1.0f);
    EXPECT_EQ(Bg().OverlappingCount(), 2);
    EXPECT_EQ(Player().EffectCount(), 0u);
    EXPECT_DOUBLE_EQ(Bg().PlayPosition(), music);  // the music was not interrupted
    // 3 frames outlast the 0.025 s blip but not the 0.5 s clip, so one of the two one-shots is
    // left.
    Frames(3);
    EXPECT_EQ(Bg().OverlappingCount(), 1);
    EXPECT_EQ(QBSound2D::PlayEffect("long", false, 1.0f, 0.0f), 1025);  // one-shots used no id
}

TEST_F(QBSound2DTest, MissingFilesAreLoggedAndChangeNothing) {
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    // Recording begins after the music has started, so the list below holds only what the three
    // failing calls log.
    engine::LogRecorder log;
    EXPECT_EQ(QBSound2D::PlayEffect("nothere", false, 1.0f, 0.0f), -1);
    QBSound2D::PlayEffectOneShot("nothere", 1.0f);
    QBSound2D::PlayBackgroundMusic("gone", 1.0f);
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    for (const auto& line : log.Lines())
        lines.emplace_back(line.level, line.text);
    using L = engine::LogLevel;
    // A missing effect or one-shot gives a warning, missing music only an info line. The music
    // call logs its path before the lookup fails, hence two lines for it. The comparison covers
    // order as well as text.
    EXPECT_EQ(lines, (std::vector<std::pair<L, std::string>>{
                         {L::Warning, "QBSound2D: not found audio clip nothere"},
                         {L::Warning, "QBSound2D: not found audio clip nothere"},
                         {L::Info, "PlayBackgroundMusic Audio/gone"},
                         {L::Info, "QBSound2D: not found audio clip gone"},
                     }));
    EXPECT_EQ(Player().EffectCount(), 0u);
    EXPECT_EQ(Bg().Clip(), Clip("bg"));
    EXPECT_TRUE(Bg().IsPlaying());
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);  // still the remembered name: not restarted
    // The failed start left no music event, and neither did the repeated one.
    EXPECT_EQ(Events("music").size(), 1u);
}

TEST_F(QBSound2DTest, TheSameMusicIsNotRestartedAndStaysPaused) {
    QBSound2D::PlayBackgroundMusic("bg", 0.6f);
    EXPECT_EQ(Bg().Clip(), Clip("bg"));
    EXPECT_FLOAT_EQ(Bg().Volume(), 0.6f);
    Frames(30);
    // The same name again changes nothing, not even the volume: 0.6 stays although 1.0 is passed.
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    EXPECT_NEAR(Bg().PlayPosition(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(Bg().Volume(), 0.6f);

    QBSound2D::PauseBackgroundMusic();
    Frames(30);
    // Asking for the same music does not lift a pause; only the resume below does.
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    EXPECT_EQ(Bg().State(), SoundState::Paused);
    QBSound2D::ResumeBackgroundMusic();
    EXPECT_NEAR(Bg().PlayPosition(), 0.5, 1e-6);
    // From 0.5 s, 300 frames add 5 s, which makes 5.5 s on a 4 s clip.
    Frames(300);  // loops past its 4 s end
    EXPECT_TRUE(Bg().IsPlaying());

    QBSound2D::PlayBackgroundMusic("long", 1.0f);  // another name replaces it
    EXPECT_EQ(Bg().Clip(), Clip("long"));
    EXPECT_NEAR(Bg().PlayPosition(), 0.0, 1e-6);

    std::vector<std::pair<std::string, std::string>> music;
    for (const auto& e : Events("music"))
        music.emplace_back(e["name"], e["action"]);
    // The two repeated requests for bg leave no event. Only real changes of the music are traced.
    EXPECT_EQ(music, (std::vector<std::pair<std::string, std::string>>{
                         {"bg", "play"}, {"bg", "pause"}, {"bg", "resume"}, {"long", "play"}}));
}

TEST_F(QBSound2DTest, MuteSetsTheListenerVolumeAndCallsHandlersInOrder) {
    std::vector<std::string> calls;
    QBSound2D::OnMuteCallback.Add(
        [&](bool m) { calls.push_back(std::string("first ") + (m ? "on" : "off")); });
    // The number that Add returns is kept, because Remove needs it to find this handler again.
    const int second = QBSound2D::OnMuteCallback.Add(
        [&](bool m) { calls.push_back(std::string("second ") + (m ? "on" : "off")); });
    QBSound2D::Mute(true);
    EXPECT_TRUE(QBSound2D::Mute());
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Rt().GetStore().GetInt("isSound2DMute", -1), 1);
    // Nothing is pending, so the flag has been written out by the time Mute returns.
    EXPECT_EQ(Rt().GetStore().PendingCount(), 0u);
    EXPECT_EQ(Audio().ListenerVolume(), 0.0f);
    QBSound2D::OnMuteCallback.Remove(second);
    QBSound2D::Mute(false);
    EXPECT_EQ(Rt().GetStore().GetInt("isSound2DMute", -1), 0);
    EXPECT_EQ(Audio().ListenerVolume(), 1.0f);
    // Both handlers hear the first change, in the order they were added. After the removal only
    // the first one hears the second change.
    EXPECT_EQ(calls, (std::vector<std::string>{"first on", "second on", "first off"}));
}

TEST_F(QBSound2DTest, MuteIsReadFromTheStoreEachTimeTheOtherTwoOnce) {
    // Written straight to the store, past the player's setters, to tell values read anew from
    // values kept in memory.
    Rt().GetStore().SetInt("isSound2DMute", 1);
    Rt().GetStore().SetInt("isSound2DMuteSoundEffect", 1);
    EXPECT_TRUE(QBSound2D::Mute());
    // This first read fixes the effect flag for the rest of the run, so the 0 stored below goes
    // unnoticed.
    EXPECT_TRUE(QBSound2D::MuteSoundEffect());
    Rt().GetStore().SetInt("isSound2DMute", 7);  // anything but 1 is not muted
    Rt().GetStore().SetInt("isSound2DMuteSoundEffect", 0);
    EXPECT_FALSE(QBSound2D::Mute());
    EXPECT_TRUE(QBSound2D::MuteSoundEffect());  // the cached value
}

TEST_F(QBSound2DTest, MuteFlagsSurviveARestart) {
    test::TempDir save;
    Start(save.Path());
    QBSound2D::Mute(true);
    QBSound2D::MuteSoundEffect(true);
    QBSound2D::MuteBackground(true);
    EXPECT_TRUE(Bg().Muted());

    // A second runtime on the same save folder stands in for the restart. Its new player has only
    // the store to learn the flags from.
    Start(save.Path());
    EXPECT_EQ(Audio().ListenerVolume(), 0.0f);  // set up from the saved flag
    EXPECT_TRUE(Bg().Muted());
    EXPECT_EQ(QBSound2D::PlayEffect("long", false, 1.0f, 0.0f), -1);

    QBSound2D::MuteBackground(false);
    EXPECT_FALSE(Bg().Muted());
    // Starting music must not bring back the muted state that the player was set up with.
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    EXPECT_FALSE(Bg().Muted());
}

TEST_F(QBSound2DTest, MutedMusicPlaysUnheard) {
    QBSound2D::MuteBackground(true);
    QBSound2D::PlayBackgroundMusic("bg", 1.0f);
    // Muting leaves playback alone: the source still counts as playing, and only what is heard
    // drops to zero. Unmuting therefore needs no restart of the music.
    Frames(2);
    EXPECT_TRUE(Bg().IsPlaying());
    EXPECT_TRUE(Bg().Muted());
    EXPECT_EQ(Bg().AudibleVolume(), 0.0f);
}

TEST_F(QBSound2DTest, TheListenerCanBeRemovedAndMadeAgain) {
    // With a listener in place this must add nothing; the tree still holds exactly one a frame
    // later.
    QBSound2D::CreateAudioListener();  // has one already
    Frames(1);
    EXPECT_EQ(App().FindComponentsInTree<engine::SoundListener>().size(), 1u);
    QBSound2D::RemoveAudioListener();
    // The player lets go of its listener at once, while the component is checked on the object
    // only after the next frame.
    EXPECT_EQ(Player().Listener(), nullptr);
    Frames(1);
    EXPECT_EQ(App().GetComponent<engine::SoundListener>(), nullptr);
    // A second removal finds no listener and does nothing.
    QBSound2D::RemoveAudioListener();
    QBSound2D::CreateAudioListener();
    EXPECT_NE(Player().Listener(), nullptr);
    // The new listener must also become the mixer's active one, not merely exist.
    EXPECT_EQ(Audio().ActiveListener(), Player().Listener());
}

}  // namespace
