// A tube section: its generator builds the tube's mesh pieces along `spline`; when the runner enters
// (through a GuandaoTrigger) it is boosted for Time seconds and every piece starts the tube's
// animation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TubeMesh.h"

class Guandao : public engine::Component {
public:
    /// The generator's mesh module; its pieces are the tube.
    engine::Ref<engine::TubeMesh> createMesh;
    /// The tube's path.
    engine::Ref<engine::Spline> spline;
    /// The generator's input, given `spline` on the first frame.
    engine::Ref<engine::PathInput> SplinePath;
    /// Resource path of the animator controller every piece plays once the runner is inside.
    std::string controller;
    /// The boost as a share of the runner's base speed.
    float SpeedChangePer = 0.5f;
    /// Seconds of game time the boost lasts.
    float Time = 2.0f;
    /// The pieces' mesh renderers, collected at the generator's first refresh.
    std::vector<engine::Ref<engine::ModelRenderer>> list;

    /// Collects the tube's mesh renderers from the mesh module's object and its active descendants.
    void OnSourceRefresh();
    /// Boosts the runner and sets every piece animating.
    void StartMove();

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnFirstFrame() override;
};
