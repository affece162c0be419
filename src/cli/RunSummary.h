// The summary line printed at the end of a run: what the run's statistics (RunStats) counted, the
// level played last and the saved diamonds.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

/// The summary's object after `frames` frames, its fields in the order they are printed.
nlohmann::ordered_json RunSummary(std::uint64_t frames);
