#include "game/ride/CameraAdjust.h"

#include <cmath>

#include "engine/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace {

// The screen the content's field of view is set for.
constexpr float kDesignWidth = static_cast<float>(engine::kReferenceScreen.x);
constexpr float kDesignHeight = static_cast<float>(engine::kReferenceScreen.y);

}  // namespace

float CameraAdjust::Factor(float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f)) return 1.0f;
    if (!(height / width > kDesignHeight / kDesignWidth)) return 1.0f;
    // The height the screen would have at the design width, in whole pixels; nearbyint follows the
    // default rounding, halves to the even neighbour.
    const float b = std::nearbyint(kDesignWidth / width * height);
    return b / kDesignHeight;
}

void CameraAdjust::OnFirstFrame() {
    engine::Camera* camera = Owner().GetComponent<engine::Camera>();
    if (!camera) return;
    const glm::ivec2 screen = engine::Runtime::Current().ScreenSize();
    camera->SetFieldOfView(camera->FieldOfView() *
                           Factor(static_cast<float>(screen.x), static_cast<float>(screen.y)));
}
