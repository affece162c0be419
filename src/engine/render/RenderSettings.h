// The look of the 3D picture that is not in the scene itself: the sky, the light and the fog. The
// defaults give a bright daytime sky over pipes that fade out about 100 world units ahead, the
// distance the game shows; a game may change them at any time (they are read every frame).
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct RenderSettings {
    /// Sky colour straight up, and at the horizon (the fog takes the horizon's colour, so far things
    /// melt into the sky).
    glm::vec3 skyZenith{0.27f, 0.56f, 0.89f};
    glm::vec3 skyHorizon{0.80f, 0.91f, 0.98f};
    /// Direction the light shines along, in world space (need not be unit length).
    glm::vec3 lightDirection{-0.35f, -0.85f, 0.4f};
    glm::vec3 lightColor{0.62f, 0.60f, 0.56f};
    /// Light that reaches every face alike.
    glm::vec3 ambient{0.50f, 0.52f, 0.56f};
    /// Distances from the camera in world units: no fog nearer than fogStart, only fog from fogEnd.
    float fogStart = 45.0f;
    float fogEnd = 140.0f;
    /// Colour of the bars beside a picture that does not fill the window.
    glm::vec3 barColor{0.0f, 0.0f, 0.0f};
};

}  // namespace engine
