/*
 * Builds the scenes and input that the ride tests share. MakeMap assembles a map of straight
 * pipes, Ride adds the frame in which the runner appears, and Tap feeds a touch through the
 * headless script. The helpers find their objects through the statics Map::Inst and
 * Peaple::peaple, so a map and one frame must come before PlaceRunner or anything else that uses
 * Runner().
 */
#include "RideTest.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/input/TapScript.h"
#include "engine/spline/PathFollower.h"
#include "game/ride/CameraManager.h"
#include "game/ride/ChaseCamera.h"
#include "game/util/DelayDoSomeThing.h"

namespace test {

MaterialManager& RideTest::MakeMaterials() {
    const glm::vec4 rgb[] = {{1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0, 1, 1}, {1, 0.5f, 0, 1}};
    const char* names[] = {"yellow", "green", "blue", "purple", "orange"};
    // Clearing first keeps the list at five when a test calls this twice.
    colours.clear();
    for (int i = 0; i < 5; ++i)
        colours.push_back(std::make_shared<engine::Material>(names[i], rgb[i]));
    hsv = std::make_shared<engine::Material>("ropeHSV");
    engine::GameObject& o = Make("MaterialManager");
    auto& manager = o.AddComponent<MaterialManager>();
    // The manager and the fixture share the same material objects, so a test can compare pointers
    // as well as colours.
    manager.list = colours;
    manager.ropeHSV = hsv;
    return manager;
}

void RideTest::MakeResultScreenSupport() {
    Make("Canvas");
    Make("DelayDoSomeThing").AddComponent<DelayDoSomeThing>();
}

engine::GameObject& RideTest::MakeCameraRig() {
    engine::GameObject& rig = Make("CameraRig");
    rig.AddComponent<ChaseCamera>();
    engine::GameObject& wind = Make("wind", &rig);
    wind.SetActive(false);
    rig.AddComponent<CameraManager>().wind = &wind;
    return rig;
}

Map& RideTest::MakeMap(const std::vector<StraightPipe>& right, const std::vector<StraightPipe>& left,
                       MaterialManager::ColorType peopleColor) {
    // Built inactive so that the map and its pipes are created with their fields in place.
    engine::GameObject& root = Make("map");
    root.SetActive(false);
    auto row = [&](const char* name, const std::vector<StraightPipe>& pipes) {
        engine::GameObject& parent = Make(name, &root);
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            engine::GameObject& o = Make(std::string(name) + "Pipe" + std::to_string(i), &parent);
            auto& spline = o.AddComponent<engine::Spline>();
            spline.SetPoints({pipes[i].from, pipes[i].to});
            o.AddComponent<Pipe>().spline = &spline;
            // The root is still inactive, so this sets just the pipe's own flag. A pipe given as
            // inactive stays off when the root is switched on.
            o.SetActive(pipes[i].active);
        }
        return &parent;
    };
    engine::GameObject* leftRow = row("left", left);
    engine::GameObject* rightRow = row("right", right);
    Map& map = root.AddComponent<Map>();
    map.leftPipe = leftRow;
    map.rightPipe = rightRow;
    map.peopleColor = peopleColor;
    root.SetActive(true);
    return map;
}

Peaple& RideTest::Ride(const std::vector<StraightPipe>& right, const std::vector<StraightPipe>& left,
                       bool start) {
    MakeMap(right, left);
    // Runner() dereferences the static reference, which is empty until the map's first frame has
    // run.
    Frames(1);
    Peaple& runner = Runner();
    if (start) runner.StartGame();
    return runner;
}

void RideTest::PlaceRunner(float distance) {
    Runner().Controller->SetPosition(distance);
}

void RideTest::Tap(float x, float y) {
    // A new script replaces the old one: let a tap still held from the last frame be released first.
    if (Rt().GetInput().PointerHeld()) Frames(1);
    const std::uint64_t next = World().GetTime().frameCount;  // the taps file's number of the next frame
    std::string error;
    std::optional<engine::TapScript> script =
        engine::TapScript::Parse(std::to_string(next) + " tap " + std::to_string(x) + " " + std::to_string(y),
                                 "taps", Rt().ScreenSize(), &error);
    // ASSERT_TRUE returns from Tap alone; the calling test records the failure and carries on.
    ASSERT_TRUE(script) << error;
    Rt().SetTapScript(std::move(*script));
    // This runs the press. The release waits for the caller's next frame.
    Frames(1);
}

std::vector<std::string> RideTest::TraceValues(const std::string& name, const std::string& field) {
    std::vector<std::string> out;
    for (const auto& e : Rt().GetTrace().Events()) {
        if (e.value("event", "") != name) continue;
        const auto it = e.find(field);
        if (it == e.end()) {
            // The placeholder keeps one entry per matching event, so positions still line up with
            // the events.
            out.push_back("-");
        } else {
            // Text is taken as it is, because dump() would put quotes around it. Other values use
            // their JSON form, such as 3 or true.
            out.push_back(it->is_string() ? it->get<std::string>() : it->dump());
        }
    }
    return out;
}

}  // namespace test
