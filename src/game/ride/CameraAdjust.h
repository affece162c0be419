// Widens the camera's field of view once, on its first frame, on portrait screens taller than 16:9,
// so that the pipes' width stays in view on long phones.
#pragma once

#include "engine/core/Component.h"

class CameraAdjust : public engine::Component {
public:
    /// The factor a screen of width x height pixels gives the field of view: 1 unless it is taller
    /// than 1920:1080, else round(1080 / width * height) / 1920 (halves to even).
    static float Factor(float width, float height);

protected:
    void OnFirstFrame() override;
};
