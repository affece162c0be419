// Fuzz target: a taps file from bytes, parsed and played back over its frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/TapScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = engine::TapScript::Parse(text, "fuzz.taps", {1080, 1920}, &error);
    if (!script) return 0;
    engine::Input input;
    // A few frames, then one far ahead: whatever was skipped is fed at once.
    for (std::uint64_t frame = 0; frame < 64; ++frame) {
        input.BeginFrame();
        script->Apply(frame, input);
    }
    input.BeginFrame();
    script->Apply(UINT64_MAX, input);
    return 0;
}
