// A runtime on a temporary assets folder, with small component types registered for content tests,
// and every content problem collected instead of printed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../core/HookRecorder.h"
#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "support/RuntimeTest.h"

namespace test {

/// A component with one field of most kinds, including references to an object and to a component.
class Probe : public engine::Component {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 tint{1.0f};
    std::vector<int> steps;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<engine::GameObject>> targets;
    /// Whether the references were already resolved when the created hook ran.
    bool targetSetWhenCreated = false;

    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("turn", turn);
        v.Field("tint", tint);
        v.Field("steps", steps);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("targets", targets);
    }

protected:
    void OnCreated() override { targetSetWhenCreated = static_cast<bool>(target); }
};

/// A component with no fields, for "that object has none of this type".
class Marker : public engine::Component {};

class ContentTest : public RuntimeTest {
protected:
    ContentTest() {
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = assets.Path();
        Restart(config);
        Rt().Registry().Register<Probe>("TestProbe");
        Rt().Registry().Register<Marker>("TestMarker");
        Rt().Registry().Register<HookRecorder>("TestRecorder");
        Content().SetErrorSink([this](std::string_view message) { errors.emplace_back(message); });
        HookRecorder::Take();
    }

    engine::Content& Content() { return Rt().GetContent(); }
    engine::GameObject* Copy(std::string_view path,
                             const engine::Placement& placement = engine::Placement::Own()) {
        return Content().Instantiate(World(), path, placement);
    }
    /// The problems reported that contain every fragment.
    int CountErrorsWith(std::initializer_list<std::string_view> fragments) const {
        int n = 0;
        for (const std::string& e : errors) {
            bool all = true;
            for (std::string_view f : fragments)
                all = all && e.find(f) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    std::string AllErrors() const {
        std::string text;
        for (const std::string& e : errors)
            text += "\n  " + e;
        return text.empty() ? " (none)" : text;
    }

    TempDir assets;
    std::vector<std::string> errors;
};

}  // namespace test
