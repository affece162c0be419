// A runtime on a tiny assets folder of silent WAVs of known lengths, with the sound player on an
// object the way the application object carries it. The simulated mixer steps 1/60 s a frame, so a
// clip of 0.5 s sounds for 30 frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFiles.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "game/sound/QBSound2D.h"
#include "support/RuntimeTest.h"

namespace test {

class SoundFixture : public RuntimeTest {
protected:
    SoundFixture() {
        // Table names, so the sound commands find them, with lengths that suit frame counting.
        m_assets.Write("Audio/button.wav", SilentWavSeconds(1.0));
        m_assets.Write("Audio/close.wav", SilentWavSeconds(0.25));
        m_assets.Write("Audio/bg.wav", SilentWavSeconds(4.0));
        // Free names for rows made in the tests.
        m_assets.Write("Audio/blip.wav", SilentWavSeconds(0.025));  // silent after 2 frames
        m_assets.Write("Audio/long.wav", SilentWavSeconds(0.5));
        m_assets.Write("Audio/longer.wav", SilentWavSeconds(1.5));
        m_assets.Write("Audio/a.wav", SilentWavSeconds(0.5));
        m_assets.Write("Audio/b.wav", SilentWavSeconds(0.5));
        Start();
    }

    /// A fresh runtime on the same assets (and on saveDir when given), with a new player.
    void Start(std::optional<std::filesystem::path> saveDir = std::nullopt) {
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        config.saveDir = std::move(saveDir);
        Restart(config);
        Rt().GetContent().SetErrorSink([this](std::string_view m) { m_contentErrors.emplace_back(m); });
        m_app = &Make("_LibraryVexa_");
        m_player = &m_app->AddComponent<QBSound2D>();
    }

    QBSound2D& Player() { return *m_player; }
    engine::GameObject& App() { return *m_app; }
    engine::AudioSystem& Audio() { return engine::AudioSystem::Current(); }
    engine::SoundSource& Bg() { return *m_player->BackgroundSource(); }
    const engine::SoundClip* Clip(std::string_view name) {
        return Audio().LoadClip("Audio/" + std::string(name));
    }
    /// Sound sources on the player's object: the music source and every effect source.
    int SourceCount() { return static_cast<int>(engine::SoundSource::On(*m_app).size()); }
    /// The source of an effect by id, or nullptr.
    engine::SoundSource* SourceOf(std::int32_t id) {
        PlayingEffectInfo* record = QBSound2D::FindEffect(id);
        return record ? record->Source.Get() : nullptr;
    }
    /// The trace events of one name, in order.
    std::vector<nlohmann::ordered_json> Events(std::string_view name) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : Rt().GetTrace().Events()) {
            if (e.value("event", "") == name) out.push_back(e);
        }
        return out;
    }

    TempDir m_assets;
    std::vector<std::string> m_contentErrors;

private:
    engine::GameObject* m_app = nullptr;
    QBSound2D* m_player = nullptr;
};

}  // namespace test
