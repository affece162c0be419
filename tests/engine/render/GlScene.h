// Render tests on real OpenGL without a display: an offscreen window (SDL's offscreen driver, Mesa's
// llvmpipe on two threads) at the runtime's screen size, the GL renderer on it, and a temporary assets
// folder for images. Where no GL context can be made the test is skipped with the reason (failed
// when PIPESKATE_NEED_GL is set, as the test script does, so that no run passes by skipping them).
#pragma once

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "RenderScene.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/CanvasPass.h"

namespace test {

/// Ends a test that found no GL context: skipped, or failed where PIPESKATE_NEED_GL is set.
#define PS_END_WITHOUT_GL(why)                                                          \
    do {                                                                                \
        if (std::getenv("PIPESKATE_NEED_GL")) FAIL() << "no OpenGL context: " << (why); \
        GTEST_SKIP() << "no OpenGL context on this machine: " << (why);                 \
    } while (false)

class GlScene : public RenderScene {
protected:
    static constexpr glm::ivec2 kScreen{540, 960};

    void SetUp() override {
        // Read by Mesa when the context is made; keeps the software rasteriser to two threads.
        ::setenv("LP_NUM_THREADS", "2", 0);
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = assets.Path();
        config.screenSize = kScreen;
        Restart(config);
        engine::WindowDef def;
        def.offscreen = true;
        def.size = windowSize;
        def.vsync = false;
        std::string error;
        window = engine::Window::Open(def, &error);
        if (!window) PS_END_WITHOUT_GL(error);
        renderer = engine::GlRenderer::Create(Rt(), &error);
        ASSERT_NE(renderer, nullptr) << error;
        engine::AddCanvasPass(*renderer, Rt());
        renderer->SetTarget(window->Target(Rt().ScreenSize()));
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    /// The picture of the frame just drawn.
    engine::Image Shot() {
        engine::Image image;
        std::string error;
        EXPECT_TRUE(engine::Screenshot::Read(renderer->Target().picture, image, &error)) << error;
        return image;
    }
    /// The picture's pixel where a world point appears.
    static glm::ivec4 PixelAt(const engine::Image& image, const engine::Camera& camera, glm::vec3 world) {
        const glm::vec3 s = camera.WorldToScreen(world);
        const glm::vec2 scale = glm::vec2(image.size) / camera.ScreenSize();
        return image.Pixel(static_cast<int>(s.x * scale.x),
                           image.size.y - 1 - static_cast<int>(s.y * scale.y));
    }
    static glm::ivec4 Rgb(glm::vec3 color) { return {glm::ivec3(glm::round(color * 255.0f)), 255}; }
    static bool Near(glm::ivec4 a, glm::ivec4 b, int tolerance = 3) {
        const glm::ivec4 d = glm::abs(a - b);
        return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
    }

    glm::ivec2 windowSize = kScreen;
    TempDir assets;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
};

}  // namespace test

namespace glm {
// Lets failed pixel checks print their values.
inline void PrintTo(const ivec4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
}  // namespace glm
