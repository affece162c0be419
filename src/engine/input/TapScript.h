#pragma once

// The scripted input of a headless run, read from a taps file and played back one frame at a time.
//
// Taps file: one event a line; `#` starts a comment (whole line or trailing); blank lines are skipped.
//   FRAME tap [X Y]     pointer down in FRAME, up in FRAME+1; without X Y, the centre of the screen
//   FRAME key escape    Escape down in FRAME, up in FRAME+1
//   FRAME pause         the application is paused in FRAME
//   FRAME resume        the application is resumed in FRAME
// FRAME is a non-negative integer (frame 0 is the first frame) and never decreases from one line to
// the next. X Y are pixels from the TOP-LEFT corner, as a screenshot shows them, with 0 <= X < width
// and 0 <= Y < height; fractions are allowed. They become engine screen coordinates (bottom-left
// origin, y up) as (X, height - Y): a point Y pixels below the top edge is height - Y above the bottom.
//
// At most one tap, one key escape and one pause-or-resume a frame: a second tap in the frame of the
// first could not be seen (the pointer is still down), and the two app flags cannot tell which of a
// pause and a resume came first.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace engine {

class TapScript {
public:
    // What a frame of the script asks of the application besides input.
    struct AppEvents {
        bool paused = false;
        bool resumed = false;
    };

    // The most bytes a taps file may have, and a line of it: far beyond any script a run can use.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;

    // Parses a taps file's text for a screen of screenSize pixels (both > 0). fileName only names the
    // file in messages. On a bad line returns none and, if error is not null, sets it to
    // "FILE:LINE: what is wrong (expected ...)".
    static std::optional<TapScript> Parse(std::string_view text, std::string_view fileName,
                                          glm::ivec2 screenSize, std::string* error);
    // Reads and parses the taps file at path. A missing or unreadable file, one that is not a regular
    // file (a fifo, a device) or is larger than kMaxFileBytes is an error naming it.
    static std::optional<TapScript> Load(const std::filesystem::path& path, glm::ivec2 screenSize,
                                         std::string* error);

    // Feeds into input the presses and releases due by this frame and reports the app events due.
    // Call once a frame, after input.BeginFrame(), with frames that never decrease. Within a frame
    // releases come before presses, so taps on frames F and F+1 are two presses. Events of frames the
    // caller skipped are not lost: they are fed, in order, at the next call.
    AppEvents Apply(std::uint64_t frame, Input& input);

    // True when the script has no events at or after this frame.
    bool Finished(std::uint64_t frame) const;

private:
    // Releases first: their order is what makes back-to-back taps two presses.
    enum class Action : std::uint8_t { PointerUp, KeyUp, PointerDown, KeyDown, Pause, Resume };

    struct Step {
        std::uint64_t frame = 0;
        Action action = Action::Pause;
        glm::vec2 position{0.0f, 0.0f};  // engine screen coordinates; pointer steps only
    };

    class Parser;

    std::vector<Step> m_steps;  // sorted by frame, releases before the rest within a frame
    std::size_t m_cursor = 0;   // first step not yet fed
    std::uint64_t m_lastAppliedFrame = 0;
    bool m_applied = false;
};

}  // namespace engine
