// What the summary reports, read from the trace as the run goes: every event of interest is in it,
// and reading it right after each frame still finds the map the events were about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Trace.h"

class RunWatch {
public:
    /// Takes in the trace's events since the last call; call after each frame.
    void Scan(const engine::Trace& trace);
    /// The summary line's object: the counts so far, the level played last and the saved diamonds.
    nlohmann::ordered_json Summary(engine::Runtime& runtime, std::uint64_t frames) const;

    int passesRight = 0;
    int passesWrong = 0;
    int comboMax = 0;
    int diamondsPicked = 0;
    int fevers = 0;
    std::optional<std::uint64_t> resultFrame;
    std::uint64_t lastResultFrame = 0;
    int resultScreens = 0;
    bool finished = false;

private:
    std::size_t m_seen = 0;
    int m_combo = 0;
};
