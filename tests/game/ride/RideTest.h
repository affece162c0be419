// Fixture of the ride's tests: a map made in code from straight pipes, the real runner template,
// five plain colour materials, a camera rig and the delayed-action object, and taps fed through the
// headless taps script.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/spline/Spline.h"
#include "game/ride/Map.h"
#include "game/ride/MaterialManager.h"
#include "game/ride/Peaple.h"
#include "game/ride/Pipe.h"
#include "support/RuntimeTest.h"

namespace test {

/// A straight pipe from `from` to `to` (world units).
struct StraightPipe {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f, 0.0f, 50.0f};
    bool active = true;
};

class RideTest : public RuntimeTest {
protected:
    /// One material per colour number 0..4, and the fever material.
    std::vector<std::shared_ptr<engine::Material>> colours;
    std::shared_ptr<engine::Material> hsv;

    /// The manager with the five colours.
    MaterialManager& MakeMaterials();
    /// The delayed-action object and a canvas, so that the result screen can open.
    void MakeResultScreenSupport();
    /// A rig with a chase camera and a camera manager, whose wind starts hidden.
    engine::GameObject& MakeCameraRig();

    /// A map object with the rows given; Map::Inst afterwards. The runner is made on the next frame.
    Map& MakeMap(const std::vector<StraightPipe>& right, const std::vector<StraightPipe>& left = {},
                 MaterialManager::ColorType peopleColor = MaterialManager::ColorType::yellow);
    /// MakeMap, one frame for the runner to be made, then the player's go (unless told otherwise).
    Peaple& Ride(const std::vector<StraightPipe>& right, const std::vector<StraightPipe>& left = {},
                 bool start = true);

    engine::Spline& RightSpline(int index) { return *Map::Inst->rightPipeList.at(index)->spline; }
    engine::Spline& LeftSpline(int index) { return *Map::Inst->leftPipeList.at(index)->spline; }
    Peaple& Runner() { return *Peaple::peaple; }
    glm::vec3 RunnerPosition() { return Runner().GetTransform().Position(); }

    /// Puts the runner at a distance along the spline it follows (the object is placed at once).
    void PlaceRunner(float distance);

    /// A press in the next frame at (x, y) pixels from the top-left, released in the frame after;
    /// runs the press frame. A tap right after another first lets the earlier one's release happen.
    void Tap(float x = 540.0f, float y = 960.0f);

    /// The values of field `field` of every trace event named `name`, as text.
    std::vector<std::string> TraceValues(const std::string& name, const std::string& field);
    int TraceCount(const std::string& name) { return Rt().GetTrace().Count(name); }
};

}  // namespace test
