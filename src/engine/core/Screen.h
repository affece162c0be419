// The screen the content is authored for.
#pragma once

#include <glm/glm.hpp>

namespace engine {

/// The reference screen in pixels, portrait: interfaces are laid out for it, cameras' fields of view
/// are set for it, and a runtime's screen is this size unless told otherwise.
inline constexpr glm::ivec2 kReferenceScreen{1080, 1920};

}  // namespace engine
