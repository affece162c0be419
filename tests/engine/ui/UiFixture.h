// A runtime with a canvas-building kit and a pointer that tests move frame by frame.
//
// The pointer feed is a system of the input phase registered before any canvas exists, so it runs after
// the runtime's own input phase (which clears the frame's edges) and before the interface pass (made
// with the first canvas), exactly where a real input source feeds.
#pragma once

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "support/RuntimeTest.h"

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace test {

/// EXPECT_TRUE(Near(a, b, tol)): both coordinates within tol.
inline ::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not within " << tol << " of (" << b.x << ", " << b.y << ")";
}

/// Feeds pointer downs and ups queued by the test into the next frame's input.
class PointerFeed final : public engine::System {
public:
    explicit PointerFeed(engine::Input& input) : m_input(input) {}

    void Down(glm::vec2 p) { m_queue.push_back({true, p}); }
    void Up(glm::vec2 p) { m_queue.push_back({false, p}); }

    void RunPhase(engine::Phase) override {
        for (const auto& [down, p] : m_queue) {
            if (down) {
                m_input.PointerDown(p);
            } else {
                m_input.PointerUp(p);
            }
        }
        m_queue.clear();
    }

private:
    engine::Input& m_input;
    std::vector<std::pair<bool, glm::vec2>> m_queue;
};

class UiTest : public RuntimeTest {
protected:
    UiTest() : m_feed(Rt().GetInput()) { World().AddSystem(engine::Phase::Input, m_feed); }
    ~UiTest() override { World().RemoveSystem(m_feed); }

    /// A canvas drawn straight onto the screen (or through camera) for the runtime's screen size.
    engine::Canvas& MakeCanvas(engine::Camera* camera = nullptr) {
        engine::GameObject& o = Make("Canvas");
        auto& canvas = o.AddComponent<engine::Canvas>();
        canvas.SetInterfaceCamera(camera);
        canvas.Refresh();
        return canvas;
    }
    /// An orthographic camera on "UICamera", looking along +z from position.
    engine::Camera& MakeUiCamera(glm::vec3 position = {0.0f, 0.0f, -50.0f}, float orthographicSize = 5.0f) {
        engine::GameObject& o = Make("UICamera");
        o.GetTransform().SetPosition(position);
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(orthographicSize);
        return camera;
    }

    engine::UiRect& MakeRect(std::string name, engine::GameObject& parent, glm::vec2 anchorMin,
                             glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                             glm::vec2 size) {
        engine::GameObject& o = Make(std::move(name), &parent);
        auto& rect = o.AddComponent<engine::UiRect>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetPivot(pivot);
        rect.SetSize(size);
        rect.SetAnchoredPosition(anchoredPosition);
        return rect;
    }
    /// A rect measured from the parent's bottom-left corner: with a 1080 x 1920 screen and a canvas
    /// parent, `center` is the screen pixel of its centre.
    engine::UiRect& MakeBox(std::string name, engine::GameObject& parent, glm::vec2 center, glm::vec2 size) {
        return MakeRect(std::move(name), parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    }
    engine::UiImage& MakeImage(std::string name, engine::GameObject& parent, glm::vec2 center,
                               glm::vec2 size) {
        return MakeBox(std::move(name), parent, center, size).Owner().AddComponent<engine::UiImage>();
    }

    void Press(glm::vec2 p) {
        m_feed.Down(p);
        Frames(1);
    }
    void Release(glm::vec2 p) {
        m_feed.Up(p);
        Frames(1);
    }
    /// Down and up within one frame.
    void QuickTap(glm::vec2 p) {
        m_feed.Down(p);
        m_feed.Up(p);
        Frames(1);
    }

private:
    PointerFeed m_feed;
};

}  // namespace test
