/*
 * Checks how sound files are measured, found and loaded. The ClipFile tests build WAV and Ogg
 * bytes by hand and expect ReadClipFileInfo to give the length from the headers, or an error that
 * says what is wrong. The SoundClipTest cases go through the running AudioSystem: a path without
 * extension is resolved under the assets root, the clip is kept for later calls, and problems
 * reach the content error sink, which the fixture collects. Sources then play the clips, or play
 * nothing when there is no clip.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/RuntimeTest.h"

namespace {

using engine::ClipFileInfo;
using test::Chunk;
using test::FmtChunk;
using test::OggPage;
using test::Riff;

// The expected seconds are compared almost exactly, so the cases use sample counts that divide
// evenly by their rates.
struct LengthCase {
    const char* name;
    std::string bytes;
    ClipFileInfo::Format format;
    double seconds;
    int sampleRate;
    int channels;
};

// Every case goes through the same reader under the same file name, without an extension, so the
// format has to be told from the bytes.
TEST(ClipFile, LengthComesFromTheHeaders) {
    // A reader that forgets the padding byte after the three bytes of "odd" would look for the
    // next chunk one byte too early.
    const std::string extra = Chunk("LIST", "odd");  // an odd-sized chunk, padded, before the data
    // The data chunk is put together by hand so that its size field can disagree with its content:
    // 4000 bytes at one byte a sample and 8000 samples a second are 0.5 s.
    std::string streamed = Riff({FmtChunk(1, 1, 8000, 8)}) + "data";
    test::PutLe(streamed, 0xFFFFFFFF, 4);  // size unknown: what's in the file counts
    streamed += std::string(4000, '\0');
    // For compressed data the byte count says nothing direct about time, so the fact chunk's
    // sample count is used: 0x1f40 = 8000 samples at 8000 Hz make 1 s. The explicit length 4 keeps
    // the zero bytes in the string.
    std::string compressed = Riff({FmtChunk(2, 1, 8000, 8), Chunk("fact", std::string("\x40\x1f\0\0", 4)),
                                   Chunk("data", std::string(100, '\0'))});
    // An Ogg length comes from the last page position of the stream that opened the file. In the
    // Vorbis case that is 66150 / 44100 = 1.5 s; the page of stream 9 doesn't count, nor does the
    // all-ones position, which means none. Opus counts at 48000 Hz and includes the samples to
    // skip at the start, so (24312 - 312) / 48000 = 0.5 s.
    const std::vector<LengthCase> cases = {
        {"mono 16-bit", test::SilentWav(4000, 8000, 1, 16), ClipFileInfo::Format::Wav, 0.5, 8000, 1},
        {"stereo 24-bit", test::SilentWav(44100, 44100, 2, 24), ClipFileInfo::Format::Wav, 1.0, 44100, 2},
        {"chunk before data",
         Riff({FmtChunk(1, 2, 22050, 16), extra, Chunk("data", std::string(11025 * 4 + 2, '\0'))}),
         ClipFileInfo::Format::Wav, 0.5, 22050, 2},  // the half frame at the end is dropped
        {"data size unknown", streamed, ClipFileInfo::Format::Wav, 0.5, 8000, 1},
        {"compressed with a fact chunk", compressed, ClipFileInfo::Format::Wav, 1.0, 8000, 1},
        {"vorbis",
         OggPage(7, 0, test::VorbisIdHeader(44100, 2)) + OggPage(7, ~0ull, "comments") +
             OggPage(7, 40000, "a") + OggPage(9, 999999, "another stream") + OggPage(7, 66150, "b"),
         ClipFileInfo::Format::Ogg, 1.5, 44100, 2},
        {"opus", OggPage(3, 0, test::OpusHead(312, 1)) + OggPage(3, 24000 + 312, std::string(300, 'x')),
         ClipFileInfo::Format::Ogg, 0.5, 48000, 1},
    };
    test::TempDir dir;
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto info = engine::ReadClipFileInfo(dir.Write("clip", c.bytes), &error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->format, c.format);
        EXPECT_DOUBLE_EQ(info->seconds, c.seconds);
        EXPECT_EQ(info->sampleRate, c.sampleRate);
        EXPECT_EQ(info->channels, c.channels);
    }
}

TEST(ClipFile, BrokenFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Encoding 85 in the expected text is the 0x55 of the fmt chunk. The last case is exactly one
    // 27-byte Ogg page header, 6 + 21 bytes, whose final byte announces five segments that never
    // follow.
    const std::vector<Case> cases = {
        {"text", "hello, world", "neither a WAV nor an Ogg file"},
        {"empty", "", "too short"},
        {"RIFF of another kind", Chunk("RIFF", "AVI junk"), "not a WAV file"},
        {"no fmt", Riff({Chunk("data", "xxxx")}), "without a fmt chunk"},
        {"no data", Riff({FmtChunk(1, 1, 8000, 16)}), "without a data chunk"},
        {"zero rate", Riff({FmtChunk(1, 1, 0, 16), Chunk("data", "xx")}), "no sample rate"},
        {"compressed without fact", Riff({FmtChunk(0x55, 2, 44100, 16), Chunk("data", "xx")}), "encoding 85"},
        {"ogg of another codec", OggPage(1, 0, "\x80theora.........."), "neither Vorbis nor Opus"},
        {"ogg page cut short", std::string("OggS\0\0", 6) + std::string(21, '\0').replace(20, 1, "\x05"),
         "cut short"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::ReadClipFileInfo(dir.Write("clip", c.bytes), &error));
        // Only a telling part of the message is required here, while the file that can't be read
        // is checked for its full text.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(engine::ReadClipFileInfo(dir.Path() / "absent.wav", &error));
    EXPECT_EQ(error, "cannot be read");
}

class SoundClipTest : public test::RuntimeTest {
protected:
    // The runtime starts on an empty folder. Tests may add sound files afterwards because a clip
    // is looked up when it is first asked for, so write a file before the first LoadClip of its
    // path.
    SoundClipTest() {
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        Restart(config);
        Rt().GetContent().SetErrorSink([this](std::string_view m) { m_reports.emplace_back(m); });
    }

    engine::AudioSystem& Audio() { return engine::AudioSystem::Current(); }

    test::TempDir m_assets;
    std::vector<std::string> m_reports;
};

TEST_F(SoundClipTest, LoadsWavOrOggByPathWithoutExtensionOnce) {
    m_assets.Write("Audio/bg.wav", test::SilentWavSeconds(0.5));
    // This file would last 80000 / 8000 = 10 s, so the length of 0.5 s below also shows that the
    // WAV was taken.
    m_assets.Write("Audio/bg.ogg", OggPage(1, 0, test::VorbisIdHeader(8000, 1)) + OggPage(1, 80000, "x"));
    m_assets.Write("Audio/theme.ogg", OggPage(1, 0, test::VorbisIdHeader(8000, 1)) + OggPage(1, 16000, "x"));

    const engine::SoundClip* bg = Audio().LoadClip("Audio/bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->File().filename().string(), "bg.wav");  // the WAV wins when both exist
    EXPECT_DOUBLE_EQ(bg->Length(), 0.5);
    EXPECT_EQ(bg->Path(), "Audio/bg");
    // The second call returns the same object, so clips can be compared by pointer.
    EXPECT_EQ(Audio().LoadClip("Audio/bg"), bg);

    const engine::SoundClip* theme = Audio().LoadClip("Audio/theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_DOUBLE_EQ(theme->Length(), 2.0);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(SoundClipTest, MissingClipIsReportedOnceAndPlaysNothing) {
    EXPECT_EQ(Audio().LoadClip("Audio/nothing"), nullptr);
    // The failure is remembered too: asking again gives null without a second report.
    EXPECT_EQ(Audio().LoadClip("Audio/nothing"), nullptr);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("Audio/nothing: missing sound"), std::string::npos) << m_reports[0];
    EXPECT_NE(m_reports[0].find("nothing.wav or "), std::string::npos) << m_reports[0];

    auto& source = Make("speaker").AddComponent<engine::SoundSource>();
    // The source gets a null clip, and each of the ways to start a sound must then do nothing and
    // open no voice.
    source.SetClip(Audio().LoadClip("Audio/nothing"));
    source.Play();
    source.PlayAfter(0.1f);
    source.PlayOverlapping(nullptr);
    // Ten frames run past the delay of 0.1 s, which is six frames, so a delayed start would have
    // shown by now.
    Frames(10);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.State(), engine::SoundState::Stopped);
    EXPECT_EQ(source.OverlappingCount(), 0);
    EXPECT_EQ(Audio().Backend().OpenVoiceCount(), 0);
}

TEST_F(SoundClipTest, UndecodableFileIsReportedByItsName) {
    m_assets.Write("Audio/noise.wav", "not really a sound");
    EXPECT_EQ(Audio().LoadClip("Audio/noise"), nullptr);
    // The report names the file with its extension, whereas a missing sound is reported by the
    // path that was asked for.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("Audio/noise.wav: not a playable sound"), std::string::npos) << m_reports[0];
}

TEST_F(SoundClipTest, PathsLeavingTheAssetsRootAreRefused) {
    // A real file sits just outside the assets root, so only the refusal keeps it from loading.
    test::TempDir outside;
    outside.Write("secret.wav", test::SilentWavSeconds(0.5));
    // Climbs out of the assets root and down into the other temporary folder, so it relies on both
    // having the same parent.
    const std::string escape = "../" + outside.Path().filename().string() + "/secret";
    // The three ways out are a leading "..", a ".." further along that climbs past the root, and
    // an absolute path. Nothing is placed at the second, yet the report must say refused, not
    // missing.
    for (const std::string& path :
         {escape, std::string("Audio/../../x"), outside.Path().string() + "/secret"}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the count of one below belongs to this path alone.
        m_reports.clear();
        EXPECT_EQ(Audio().LoadClip(path), nullptr);
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_NE(m_reports[0].find("refused"), std::string::npos) << m_reports[0];
    }
}

TEST_F(SoundClipTest, SourceFromContentLoadsItsClipAndPlaysOnEnable) {
    m_assets.Write("Audio/bg.wav", test::SilentWavSeconds(0.5));
    m_assets.Write("Prefab/radio.json", R"({"name": "radio", "components": [
        {"type": "SoundSource", "clip": "Audio/bg", "loop": true, "volume": 0.5, "playOnEnable": true,
         "spatial": true, "minDistance": 2, "maxDistance": 8}]})");
    engine::GameObject* radio = engine::Instantiate("Prefab/radio");
    ASSERT_NE(radio, nullptr) << (m_reports.empty() ? "" : m_reports[0]);
    auto* source = radio->GetComponent<engine::SoundSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->Path(), "Audio/bg");
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_TRUE(source->Spatial());
    EXPECT_FLOAT_EQ(source->MaxDistance(), 8.0f);
    // Two seconds are four times the clip's length, so it can still be playing only because it
    // loops. Nothing calls Play here: playOnEnable started it.
    Frames(120);
    EXPECT_TRUE(source->IsPlaying());

    // A copy carries the clip along.
    engine::GameObject* copy = Rt().GetContent().Clone(World(), *radio, nullptr);
    ASSERT_NE(copy, nullptr);
    // Both sources point to the same loaded clip, so the copy doesn't load the file again.
    EXPECT_EQ(copy->GetComponent<engine::SoundSource>()->Clip(), source->Clip());
}

}  // namespace
