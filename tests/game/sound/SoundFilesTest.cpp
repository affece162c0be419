// The sound files the table names, as the game ships them: each one decodes through SDL_mixer (on
// SDL's silent dummy driver) to a clip of some length, and a headless run of the program starts the
// music once.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "game/sound/SoundTemplate.h"
#include "support/RuntimeTest.h"

namespace {

// Checks the shipped sound files with the real SDL_mixer backend in place of the simulated one,
// then runs the whole program headless and reads its trace. The fixture restarts the runtime on
// that backend and collects content errors in m_reports, which the decoding test uses both to
// explain a failed load and to require that nothing was reported. The headless test uses no
// fixture, since it starts a separate process.
class SoundFilesTest : public test::RuntimeTest {
protected:
    // The driver variable has to be set before Restart opens the audio device. Its overwrite
    // argument is 0, so a driver already chosen in the environment wins.
    SoundFilesTest() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::RuntimeConfig config = DefaultConfig();
        config.audio.backend = engine::AudioBackendKind::SdlMixer;
        Restart(config);
        Rt().GetContent().SetErrorSink([this](std::string_view m) { m_reports.emplace_back(m); });
    }

    std::vector<std::string> m_reports;
};

TEST_F(SoundFilesTest, EveryFileOfTheTableDecodes) {
    engine::AudioSystem& audio = engine::AudioSystem::Current();
    // Makes sure SDL_mixer is what answers here; otherwise the lengths below would say nothing
    // about its decoding.
    ASSERT_EQ(audio.Backend().Name(), "sdl_mixer");
    std::set<std::string> names;
    for (const SoundTemplate& row : SoundTemplate::Dic()) {
        std::string_view rest = row.Name;
        // A Name may hold several files joined by colons: "a:b" gives a in the loop and b after
        // it. The set drops names that occur more than once.
        for (std::size_t at; (at = rest.find(':')) != std::string_view::npos; rest.remove_prefix(at + 1))
            names.emplace(rest.substr(0, at));
        names.emplace(rest);
    }
    EXPECT_EQ(names.size(), 22u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const engine::SoundClip* clip = audio.LoadClip("Audio/" + name);
        ASSERT_NE(clip, nullptr) << (m_reports.empty() ? "" : m_reports.back());
        EXPECT_GT(clip->Length(), 0.0);
        if (name == "bg") {
            EXPECT_GE(clip->Length(), 16.0);  // long enough not to tire of at once
            EXPECT_LE(clip->Length(), 32.0);
        } else {
            EXPECT_LT(clip->Length(), 3.0);
        }
    }
    EXPECT_TRUE(m_reports.empty());
}

TEST(SoundHeadlessRun, AFreshSaveStartsTheMusicOnce) {
    test::TempDir dir;
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    const std::string command = std::string(PIPESKATE_BINARY) + " --headless --frames 120 --save-dir " +
                                (dir.Path() / "save").string() + " --trace " + trace.string() +
                                " > /dev/null 2>&1";
    // A zero status means that the run ended normally, so the trace can be read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(trace);
    int plays = 0;
    int music = 0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["event"] != "music") continue;
        ++music;
        if (event["action"] == "play" && event["name"] == "bg") ++plays;
    }
    EXPECT_EQ(plays, 1);
    // Counting every music event as well rules out a later pause, resume or second piece. The
    // single event is the start of bg.
    EXPECT_EQ(music, 1);
}

}  // namespace
