// Small scenes for the render tests: a camera and coloured things placed in front of it.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "support/RuntimeTest.h"

namespace test {

class RenderScene : public RuntimeTest {
protected:
    /// The main camera at position, turned by Euler angles (degrees); it looks along +z unturned.
    engine::Camera& MakeCamera(glm::vec3 position = glm::vec3(0.0f), glm::vec3 euler = glm::vec3(0.0f)) {
        engine::GameObject& o = Make("camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalEulerAngles(euler);
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetMain(true);
        return camera;
    }
    /// A primitive of the given colour (its own material) at position, scaled.
    engine::ModelRenderer& MakeShape(std::string name, engine::ModelShape shape, glm::vec3 position,
                                     glm::vec4 color, glm::vec3 scale = glm::vec3(1.0f)) {
        engine::GameObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto& r = o.AddComponent<engine::ModelRenderer>();
        r.SetShape(shape);
        r.SetSharedMaterial(std::make_shared<engine::Material>("paint", color));
        return r;
    }
    engine::SpriteQuadRenderer& MakeSprite(std::string name, glm::vec3 position, glm::vec2 size,
                                           glm::vec4 color) {
        engine::GameObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        auto& r = o.AddComponent<engine::SpriteQuadRenderer>();
        r.SetSize(size);
        r.SetColor(color);
        return r;
    }
};

}  // namespace test
