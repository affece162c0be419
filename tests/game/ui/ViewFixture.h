// Fixture of the interface views' tests: the real templates under a real "Canvas", the trace in
// memory, and helpers to run time and click buttons.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "support/RuntimeTest.h"

namespace test {

class ViewTest : public RuntimeTest {
protected:
    ViewTest() { canvas = &Make("Canvas").AddComponent<engine::Canvas>(); }

    /// Frames for a span of game time at the fixed step.
    static int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }
    int TraceCount(std::string_view name) { return Rt().GetTrace().Count(name); }
    nlohmann::ordered_json LastEvent(std::string_view name) {
        const auto& events = Rt().GetTrace().Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if ((*it)["event"] == name) return *it;
        }
        return nullptr;
    }
    static bool Shown(const engine::GameObject* object) { return object && object->ActiveSelf(); }

    engine::Canvas* canvas = nullptr;
};

}  // namespace test
