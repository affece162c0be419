// A small ride for the track pieces' tests: a bare runner, the HUD, the delayed-action
// object and the trace, with a way to send a piece what its trigger volume would report.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ride/Peaple.h"
#include "game/ui/LevelUI.h"
#include "game/util/DelayDoSomeThing.h"
#include "support/RuntimeTest.h"

namespace test {

class TrackPieceTest : public RuntimeTest {
protected:
    /// A runner without template parts: enough for colour, fever, speed and distance.
    Peaple& Runner(glm::vec3 at = glm::vec3(0.0f)) {
        engine::GameObject& o = Make("runner");
        o.GetTransform().SetPosition(at);
        return o.AddComponent<Peaple>();
    }
    /// The HUD, which shows the ride's reports.
    void Hud() {
        if (!World().FindActive("Canvas")) Make("Canvas");
        ASSERT_NE(LevelUI::Create(), nullptr);
    }
    void Delays() { Make("DelayDoSomeThing").AddComponent<DelayDoSomeThing>(); }

    /// What a collider entering the piece's trigger volume reports to it.
    void Enter(engine::Component& piece) {
        if (!m_other) m_other = &Make("intruder");
        engine::World::SendTriggerEntered(piece.Owner(), *m_other.Get());
    }

    int TraceCount(std::string_view name) { return Rt().GetTrace().Count(name); }
    /// The fields of the last trace event of this name (null when there is none).
    nlohmann::ordered_json LastEvent(std::string_view name) {
        const auto& events = Rt().GetTrace().Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if ((*it)["event"] == name) return *it;
        }
        return nullptr;
    }
    /// Frames for a span of game time at the fixed 1/60 s step.
    static int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

private:
    engine::Ref<engine::GameObject> m_other;  // reads as none after a Restart
};

}  // namespace test
