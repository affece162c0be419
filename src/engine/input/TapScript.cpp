/*
 * Turns a text of timed input lines into a sorted list of steps and replays them into an Input
 * frame by frame. Load reads the file under a size limit and hands its text to Parse, which runs
 * one Parser over the lines and then sorts the steps. Apply walks the steps with a cursor that
 * moves forward, so it needs frames that do not decrease. Parsing stops at the first bad line and
 * reports file, line and reason through the optional error string.
 */
#include "engine/input/TapScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <charconv>
#include <limits>
#include <system_error>

#include "engine/core/Assert.h"

namespace engine {

namespace {

// Shared by the missing-event and unknown-event messages; keep it in step with the words ParseLine
// dispatches on.
constexpr std::string_view kExpectedEvents = "tap, key, pause or resume";
// The last frame a line may name: a tap's release lands one frame later and must still fit.
constexpr std::uint64_t kMaxFrame = std::numeric_limits<std::uint64_t>::max() - 1;
// Longer words are cut in messages: a stray binary file should not flood the terminal.
constexpr std::size_t kMaxQuotedLength = 40;

// Newline is absent because Parse has already split the text on it. '\r' counts as a blank, so
// lines ending in CRLF parse like the others.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a line into words separated by blanks, into words (cleared first).
void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
    // The words are views into the line's text, so they are valid only as long as that text.
    // Clearing keeps the capacity, which lets the parser reuse one vector from line to line.
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // After trailing blanks i reaches the end with start equal to it, so no empty word is
        // added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
}

// A word from the file, quoted for a message, with control bytes shown as \xNN.
std::string Quote(std::string_view word) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    const std::size_t shown = std::min(word.size(), kMaxQuotedLength);
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, because a byte of 0x80 or more could be negative as a plain char, would then
        // pass the test below 0x20 and would give a wrong index into kHex.
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte < 0x20 || byte == 0x7f || byte == '"' || byte == '\\') {
            out += "\\x";
            // High four bits first: an escape byte 0x1b becomes \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (shown < word.size()) out += "...";
    out += '"';
    return out;
}

// Parses the whole word as T; false if it is not exactly one number of that type.
template <typename T>
bool ParseWhole(std::string_view word, T& value, std::errc& failure) {
    // from_chars skips no blanks and stops at the first character that does not fit, so "12x"
    // yields 12 with no error code. The comparison with end is what refuses it, and failure stays
    // clear in that case.
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    failure = result.ec;
    return result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

// Reads a taps file line by line into steps, stopping at the first bad line.
class TapScript::Parser {
public:
    // The name is kept as a view, so its text must outlive the parser.
    Parser(std::string_view fileName, glm::ivec2 screenSize) : m_fileName(fileName), m_screen(screenSize) {}

    // Appends the steps of one line; false with m_error set if the line is bad.
    bool ParseLine(std::string_view line, std::size_t lineNumber, std::vector<Step>& steps) {
        // Set before any check, since Fail puts m_line into the message.
        m_line = lineNumber;
        // Measured before the comment is cut off, so an overlong comment is refused too.
        if (line.size() > kMaxLineBytes) {
            return Fail("line of " + std::to_string(line.size()) + " characters (expected at most " +
                        std::to_string(kMaxLineBytes) + ")");
        }
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        SplitWords(line, m_words);
        if (m_words.empty()) return true;

        std::uint64_t frame = 0;
        if (!ParseFrame(m_words[0], frame)) return false;
        // Equal frames pass, so a tap and a key may share one. The order also lets
        // ExpectNewInFrame find duplicates by remembering just the latest event.
        if (m_hasPrevious && frame < m_previousFrame) {
            return Fail("frame " + std::to_string(frame) + " is before frame " +
                        std::to_string(m_previousFrame) + " of line " + std::to_string(m_previousLine) +
                        " (expected frames that never decrease)");
        }
        m_hasPrevious = true;
        m_previousFrame = frame;
        m_previousLine = lineNumber;

        if (m_words.size() < 2) {
            return Fail("missing event after frame " + std::to_string(frame) + " (expected " +
                        std::string(kExpectedEvents) + ")");
        }
        const std::string_view event = m_words[1];
        if (event == "tap") return ParseTap(frame, steps);
        if (event == "key") return ParseKey(frame, steps);
        if (event == "pause" || event == "resume") return ParseAppEvent(frame, event, steps);
        return Fail("unknown event " + Quote(event) + " (expected " + std::string(kExpectedEvents) + ")");
    }

    const std::string& Error() const { return m_error; }

private:
    // Where the previous event of one kind was, to refuse a second one in the same frame.
    struct LastSeen {
        bool seen = false;
        std::uint64_t frame = 0;
        std::size_t line = 0;
        // Views a literal or a word of the text being parsed; both outlast the parser inside
        // Parse.
        std::string_view word;
    };

    bool Fail(const std::string& what) {
        m_error = std::string(m_fileName) + ":" + std::to_string(m_line) + ": " + what;
        return false;
    }

    bool ParseFrame(std::string_view word, std::uint64_t& frame) {
        std::errc failure{};
        if (ParseWhole(word, frame, failure) && frame <= kMaxFrame) return true;
        // Two ways to be too large: a value beyond 64 bits sets the error code, while
        // 18446744073709551615 parses cleanly but exceeds kMaxFrame by one. A word such as "-1"
        // matches neither test and gets the message below.
        if (failure == std::errc::result_out_of_range || frame > kMaxFrame) {
            return Fail("frame number " + Quote(word) + " is too large (expected at most " +
                        std::to_string(kMaxFrame) + ")");
        }
        return Fail("bad frame number " + Quote(word) + " (expected a non-negative integer)");
    }

    // Checks that the line ends after `count` words; `after` names what came before the extra word.
    bool ExpectEnd(std::size_t count, std::string_view after) {
        if (m_words.size() <= count) return true;
        return Fail("unexpected " + Quote(m_words[count]) + " after " + std::string(after) +
                    " (expected end of line)");
    }

    // Compares with the last event of the same kind, then records this one. Taps and keys have
    // their own records, so both may occur in frame 5, but a second tap there is refused.
    bool ExpectNewInFrame(LastSeen& last, std::uint64_t frame, std::string_view word,
                          std::string_view expected) {
        if (last.seen && last.frame == frame) {
            return Fail(std::string(word) + " in frame " + std::to_string(frame) + " after the " +
                        std::string(last.word) + " of line " + std::to_string(last.line) + " (expected " +
                        std::string(expected) + ")");
        }
        last = LastSeen{true, frame, m_line, word};
        return true;
    }

    // Parses a coordinate word into [0, limit); `name` and `edge` describe it in messages.
    bool ParseCoordinate(std::string_view word, int limit, std::string_view name, std::string_view edge,
                         double& value) {
        std::errc failure{};
        // Parsed as a double, so fractions such as 12.5 are accepted. The limit itself is refused:
        // on a screen 1080 wide, 1079.5 passes and 1080 does not.
        if (!ParseWhole(word, value, failure)) {
            return Fail("bad " + std::string(name) + " " + Quote(word) +
                        " (expected a number of pixels from the " + std::string(edge) + " edge)");
        }
        // Written so that NaN fails too.
        if (!(value >= 0.0 && value < static_cast<double>(limit))) {
            return Fail(std::string(name) + " " + Quote(word) + " is outside the screen (expected 0 <= " +
                        std::string(name) + " < " + std::to_string(limit) + ")");
        }
        return true;
    }

    bool ParseTap(std::uint64_t frame, std::vector<Step>& steps) {
        // Without coordinates the tap lands at the centre: (540, 960) on a 1080 by 1920 screen.
        glm::vec2 position{static_cast<float>(m_screen.x) * 0.5f, static_cast<float>(m_screen.y) * 0.5f};
        if (m_words.size() == 3) {
            return Fail("tap has X " + Quote(m_words[2]) +
                        " but no Y (expected \"FRAME tap\" or \"FRAME tap X Y\")");
        }
        if (m_words.size() >= 4) {
            double x = 0.0;
            double y = 0.0;
            if (!ParseCoordinate(m_words[2], m_screen.x, "X", "left", x)) return false;
            if (!ParseCoordinate(m_words[3], m_screen.y, "Y", "top", y)) return false;
            if (!ExpectEnd(4, "tap X Y")) return false;
            // The file counts Y down from the top edge while Input has y going up from the bottom,
            // hence the flip: Y 100 on a screen 1920 high becomes 1820.
            position =
                glm::vec2(static_cast<float>(x), static_cast<float>(static_cast<double>(m_screen.y) - y));
        }
        if (!ExpectNewInFrame(m_lastTap, frame, "tap",
                              "at most one tap a frame: the pointer stays down until the next frame")) {
            return false;
        }
        // The release repeats the press position, so the pointer does not move between them. Held
        // over one frame boundary, the pointer reads as down for the whole of the press frame.
        steps.push_back(Step{frame, Action::PointerDown, position});
        steps.push_back(Step{frame + 1, Action::PointerUp, position});
        return true;
    }

    bool ParseKey(std::uint64_t frame, std::vector<Step>& steps) {
        if (m_words.size() < 3) return Fail("key has no key name (expected escape)");
        if (m_words[2] != "escape") return Fail("unknown key " + Quote(m_words[2]) + " (expected escape)");
        if (!ExpectEnd(3, "key escape")) return false;
        if (!ExpectNewInFrame(m_lastKey, frame, "key escape",
                              "at most one key escape a frame: the key stays down until the next frame")) {
            return false;
        }
        // The step does not record which key it is: Apply feeds Key::Escape for both key actions.
        // Accepting another key name here means storing the key in Step as well.
        steps.push_back(Step{frame, Action::KeyDown, {}});
        steps.push_back(Step{frame + 1, Action::KeyUp, {}});
        return true;
    }

    bool ParseAppEvent(std::uint64_t frame, std::string_view event, std::vector<Step>& steps) {
        if (!ExpectEnd(2, event)) return false;
        // Pause and resume share one record, so one of each in the same frame is refused too;
        // Apply reports them as two flags, which carry no order.
        if (!ExpectNewInFrame(m_lastAppEvent, frame, event, "at most one pause or resume a frame")) {
            return false;
        }
        steps.push_back(Step{frame, event == "pause" ? Action::Pause : Action::Resume, {}});
        return true;
    }

    std::string_view m_fileName;
    glm::ivec2 m_screen;
    std::size_t m_line = 0;
    std::vector<std::string_view> m_words;
    std::string m_error;

    bool m_hasPrevious = false;
    std::uint64_t m_previousFrame = 0;
    std::size_t m_previousLine = 0;

    LastSeen m_lastTap;
    LastSeen m_lastKey;
    LastSeen m_lastAppEvent;
};

std::optional<TapScript> TapScript::Parse(std::string_view text, std::string_view fileName,
                                          glm::ivec2 screenSize, std::string* error) {
    PS_ASSERT(screenSize.x > 0 && screenSize.y > 0, "screen size must be positive");

    TapScript script;
    Parser parser(fileName, screenSize);
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // The comparison includes the size so that the text after the last newline is parsed, even
    // when empty. "5 tap\n" gives the line "5 tap", then an empty line at start 6, which ParseLine
    // accepts; start becomes 7 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        if (!parser.ParseLine(text.substr(start, end - start), lineNumber, script.m_steps)) {
            if (error) *error = parser.Error();
            return std::nullopt;
        }
        start = end + 1;
    }

    // Lines come in frame order, but a tap's release lands in the next frame, possibly after lines
    // of that frame. Stable, so events of one frame and kind keep the file's order.
    std::stable_sort(script.m_steps.begin(), script.m_steps.end(), [](const Step& a, const Step& b) {
        const bool aRelease = a.action == Action::PointerUp || a.action == Action::KeyUp;
        const bool bRelease = b.action == Action::PointerUp || b.action == Action::KeyUp;
        if (a.frame != b.frame) return a.frame < b.frame;
        // Releases go first within a frame. With taps in frames 10 and 11, frame 11 gets the first
        // tap's up before the second's down; the other way round, PointerDown would find the
        // pointer still held and set no press edge.
        return aRelease && !bRelease;
    });
    return script;
}

std::optional<TapScript> TapScript::Load(const std::filesystem::path& path, glm::ivec2 screenSize,
                                         std::string* error) {
    const std::string name = path.string();
    // Takes the code as an argument, so errno is read at the call, before building the message can
    // change it.
    auto fail = [&](int code) -> std::optional<TapScript> {
        if (error) {
            *error = name + ": cannot read the taps file (" + std::generic_category().message(code) + ")";
        }
        return std::nullopt;
    };

    // Closes the descriptor on every return path below; a failed open leaves a negative fd, which
    // is skipped.
    struct CloseFile {
        int fd;
        ~CloseFile() {
            if (fd >= 0) ::close(fd);
        }
    };
    // Non-blocking, so that a fifo opens at once; anything but a regular file is refused below.
    const CloseFile file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return fail(errno);
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(file.fd, &info) != 0) return fail(errno);
    // A directory can be opened for reading, so it has to be caught here to get its own message.
    if (S_ISDIR(info.st_mode)) return fail(EISDIR);
    if (!S_ISREG(info.st_mode)) {
        if (error) *error = name + ": not a regular file (expected a taps file)";
        return std::nullopt;
    }
    auto tooLarge = [&]() -> std::optional<TapScript> {
        if (error) {
            *error = name + ": larger than " + std::to_string(kMaxFileBytes) +
                     " bytes (expected at most that for a taps file)";
        }
        return std::nullopt;
    };
    // Refuses a large file before reading any of it; the loop below checks again against what was
    // really read.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) return tooLarge();

    std::string text;
    char buffer[16384];
    for (;;) {
        // A read may return fewer bytes than asked for, so the loop goes on until it returns 0. An
        // interrupted call is simply repeated.
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return fail(errno);
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        // The file may grow while it is read.
        if (text.size() > kMaxFileBytes) return tooLarge();
    }
    return Parse(text, name, screenSize, error);
}

TapScript::AppEvents TapScript::Apply(std::uint64_t frame, Input& input) {
    PS_ASSERT(!m_applied || frame >= m_lastAppliedFrame, "frames given to Apply must not decrease");
    m_applied = true;
    m_lastAppliedFrame = frame;

    AppEvents events;
    // Steps of skipped frames are caught up: after frame 5, a call with 9 delivers those of 6 to 9
    // together. The cursor never moves back, so a step is delivered once, and a repeated frame
    // adds nothing.
    for (; m_cursor < m_steps.size() && m_steps[m_cursor].frame <= frame; ++m_cursor) {
        const Step& step = m_steps[m_cursor];
        switch (step.action) {
            case Action::PointerUp:
                input.PointerUp(step.position);
                break;
            case Action::KeyUp:
                input.KeyUp(Key::Escape);
                break;
            case Action::PointerDown:
                input.PointerDown(step.position);
                break;
            case Action::KeyDown:
                input.KeyDown(Key::Escape);
                break;
            case Action::Pause:
                events.paused = true;
                break;
            case Action::Resume:
                events.resumed = true;
                break;
        }
    }
    return events;
}

bool TapScript::Finished(std::uint64_t frame) const {
    // The steps are sorted, so the last one has the highest frame. The test is strict: with a
    // final release in frame 11, frame 11 is not finished yet and frame 12 is. An empty script is
    // finished from the start.
    return m_steps.empty() || m_steps.back().frame < frame;
}

}  // namespace engine
