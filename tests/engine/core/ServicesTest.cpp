/*
 * Checks how a world hands out services: a bare world has none, a world with a registry makes them
 * on request, and a runtime's world leads components to the runtime's own content, input and
 * trace. Probes write their letter to a shared list when destroyed, which makes the teardown order
 * visible. The last test loads one template with and without registered component types to compare
 * the outcomes.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/Language.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/layers/EngineComponents.h"
#include "engine/render/Camera.h"
#include "support/RuntimeTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared by the probes of all letters, so a test that reads it clears it first.
std::vector<std::string> g_destroyed;

// The letter makes each Probe a distinct type, and services are looked up by type.
template <char Name>
class Probe final : public engine::WorldService {
public:
    explicit Probe(engine::World& madeFrom) : world(madeFrom) {}
    // Builds a string of one character, Name repeated once.
    ~Probe() override { g_destroyed.emplace_back(1, Name); }
    engine::World& world;
};

TEST(Services, ABareWorldFindsAndMakesNoService) {
    engine::World world;
    EXPECT_FALSE(world.HasServices());
    EXPECT_EQ(world.FindService<Probe<'a'>>(), nullptr);
    EXPECT_EQ(world.TryService<Probe<'a'>>(), nullptr);
    EXPECT_EQ(world.FindService<engine::Content>(), nullptr);
    EXPECT_EQ(world.ScreenSize(), engine::kReferenceScreen);
}

TEST(Services, AreMadeOnceFromTheirWorldAndDestroyedLastMadeFirstWhileLentObjectsStay) {
    g_destroyed.clear();
    // Declared before the world that receives its address, so it is destroyed after it.
    engine::ServiceRegistry services;
    engine::World world(&services);
    int lent = 7;
    services.Provide(lent);

    Probe<'a'>& a = world.Service<Probe<'a'>>();
    EXPECT_EQ(&a.world, &world);
    EXPECT_EQ(world.TryService<Probe<'a'>>(), &a);
    EXPECT_EQ(world.FindService<Probe<'b'>>(), nullptr) << "finding makes nothing";
    world.Service<Probe<'b'>>();
    world.Service<Probe<'c'>>();

    // Clear destroys the three services the registry made, newest first, but keeps the entry for
    // lent, which belongs to the test.
    services.Clear();
    EXPECT_THAT(g_destroyed, ElementsAre("c", "b", "a"));
    EXPECT_EQ(world.FindService<Probe<'a'>>(), nullptr);
    EXPECT_EQ(world.FindService<int>(), &lent);
}

class ServicesOfARuntime : public test::RuntimeTest {};

TEST_F(ServicesOfARuntime, ComponentsFindTheRuntimesServicesThroughTheirWorld) {
    engine::GameObject& object = Make("camera");
    const engine::Camera& camera = object.AddComponent<engine::Camera>();
    EXPECT_EQ(&camera.GetWorld().Provided<engine::Content>(), &Rt().GetContent());
    EXPECT_EQ(&camera.GetWorld().Provided<engine::Input>(), &Rt().GetInput());
    EXPECT_EQ(&camera.GetWorld().Provided<engine::Trace>(), &Rt().GetTrace());
    // The size changes after the camera was made, so the camera has to ask for it rather than keep
    // an early value.
    Rt().SetScreenSize({540, 960});
    EXPECT_EQ(camera.ScreenSize(), glm::vec2(540.0f, 960.0f));
}

// Whoever builds a runtime registers the component types; a runtime registers none itself.
TEST(ComponentRegistration, ContentNamingATypeNobodyRegisteredFailsNamingTheFileAndTheType) {
    test::TempDir assets;
    assets.Write("Shot.json", R"({ "name": "shot", "components": [ { "type": "Camera" } ] })");
    engine::RuntimeConfig config;
    config.assetsRoot = assets.Path();
    config.language = engine::kLanguageEnglish;
    // Each pass builds its own runtime over the same assets, leaving registration as the only
    // difference.
    for (const bool registered : {false, true}) {
        engine::Runtime runtime(config);
        if (registered) engine::RegisterEngineComponents(runtime.Registry());
        std::vector<std::string> reports;
        runtime.GetContent().SetErrorSink([&](std::string_view m) { reports.emplace_back(m); });
        const engine::Template* shot = runtime.GetContent().LoadTemplate("Shot");
        if (registered) {
            EXPECT_NE(shot, nullptr);
            EXPECT_TRUE(reports.empty());
            continue;
        }
        EXPECT_EQ(shot, nullptr);
        // Stops the test here on a mismatch, since reports[0] is read next.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_THAT(reports[0], HasSubstr("Shot.json: /components/0/type: expected a known component type, "
                                          "got \"Camera\""));
    }
}

}  // namespace
