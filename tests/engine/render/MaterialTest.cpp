/*
 * Checks how renderers hold materials loaded from content: what is shared, when a private copy is
 * made and what a cloned object keeps. Each test starts from a rope built from JSON files in a
 * temporary folder, whose left and right halves name the same green material. SetSharedMaterial
 * and SharedMaterial set and read what a renderer shows, while OwnMaterial replaces it with a copy
 * of its own. Errors reported by content collect in a list that the tests can inspect.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "support/RuntimeTest.h"

namespace {

using engine::Material;
using engine::ModelRenderer;

// Two rope halves sharing the colour material from content, as the rope template has them.
class MaterialTest : public test::RuntimeTest {
protected:
    // The order matters: Restart gives the runtime the temporary folder, and the error sink is in
    // place before Instantiate loads the rope, so a fault in the prefab or its materials is
    // recorded.
    MaterialTest() {
        assets.Write("Materials/Green.json",
                     R"({ "kind": "Material", "color": [0, 1, 0], "texture": "rope" })");
        assets.Write("Materials/Fever.json", R"({ "kind": "Material", "color": [1, 1, 1, 0.5] })");
        assets.Write("Prefab/rope.json", R"({ "name": "rope", "children": [
            { "name": "left", "components": [ { "type": "ModelRenderer", "material": "Materials/Green" } ] },
            { "name": "right", "components": [ { "type": "ModelRenderer", "material": "Materials/Green" } ] },
            { "name": "hidden", "components": [ { "type": "SpriteQuadRenderer", "enabled": false,
                                                  "sprite": "door", "color": [1, 0, 0, 0.95] } ] } ] })");
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = assets.Path();
        Restart(config);
        Rt().GetContent().SetErrorSink([this](std::string_view m) { errors.emplace_back(m); });
        rope = engine::Instantiate("Prefab/rope");
        left = rope->FindChild("left")->GetComponent<ModelRenderer>();
        right = rope->FindChild("right")->GetComponent<ModelRenderer>();
    }

    test::TempDir assets;
    std::vector<std::string> errors;
    engine::GameObject* rope = nullptr;
    ModelRenderer* left = nullptr;
    ModelRenderer* right = nullptr;
};

TEST_F(MaterialTest, AssetLoadsWithItsFieldsAndTheNameOfItsPath) {
    std::shared_ptr<Material> green = Material::Load("Materials/Green");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->Name(), "Green");
    // The file gives three numbers; alpha is filled in as 1.
    EXPECT_EQ(green->Color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(green->Texture(), "rope");
    EXPECT_EQ(green->ResourcePath(), "Materials/Green");
    EXPECT_EQ(Material::Load("Materials/Fever")->Color().w, 0.5f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MaterialTest, ChangingASharedMaterialReachesEveryRendererThatShowsIt) {
    std::shared_ptr<Material> green = Material::Load("Materials/Green");
    EXPECT_EQ(left->SharedMaterial(), green);
    EXPECT_EQ(right->SharedMaterial(), green);

    left->SharedMaterial()->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(right->SharedMaterial()->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    // Load hands out the same object again, so the edit is seen by later loads as well; the file's
    // own green does not come back.
    EXPECT_EQ(Material::Load("Materials/Green")->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(MaterialTest, AnOwnCopyIsMadeOnceAndDetachesFromTheShared) {
    std::shared_ptr<Material> green = left->SharedMaterial();
    std::shared_ptr<Material> own = left->OwnMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, green);
    // Only the first request copies. From then on the copy is also what SharedMaterial returns for
    // this renderer.
    EXPECT_EQ(left->OwnMaterial(), own);
    EXPECT_EQ(left->SharedMaterial(), own);
    EXPECT_EQ(own->Color(), green->Color());
    EXPECT_EQ(own->Texture(), "rope");

    own->SetColor({1, 0, 1, 1});
    EXPECT_EQ(green->Color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(right->SharedMaterial(), green);
    // Changes do not cross in the other direction either.
    green->SetColor({0, 0, 1, 1});
    EXPECT_EQ(own->Color(), glm::vec4(1, 0, 1, 1));
}

// The rope's fever cycle: both halves take the fever material, each colours its own copy, then both go
// back to the left half's remembered copy.
TEST_F(MaterialTest, ShowingAnotherMaterialMakesTheNextRequestCopyAfresh) {
    std::shared_ptr<Material> normal = left->OwnMaterial();
    std::shared_ptr<Material> fever = Material::Load("Materials/Fever");
    left->SetSharedMaterial(fever);
    right->SetSharedMaterial(fever);
    // Showing the fever material ends the use of the earlier copy, so each half now makes a new
    // one of its own, and colouring it leaves the asset as it was.
    std::shared_ptr<Material> leftFever = left->OwnMaterial();
    std::shared_ptr<Material> rightFever = right->OwnMaterial();
    EXPECT_NE(leftFever, normal);
    EXPECT_NE(leftFever, fever);
    EXPECT_NE(leftFever, rightFever);
    leftFever->SetColor({1, 0, 0, 1});
    EXPECT_EQ(fever->Color(), glm::vec4(1, 1, 1, 0.5f));

    left->SetSharedMaterial(normal);
    right->SetSharedMaterial(normal);
    EXPECT_EQ(left->OwnMaterial(), normal);   // the left half made it: still its own
    EXPECT_NE(right->OwnMaterial(), normal);  // the right half only shares it
}

TEST_F(MaterialTest, ContentGivesEveryRendererField) {
    auto* sprite = rope->FindChild("hidden")->GetComponent<engine::SpriteQuadRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->Enabled());
    EXPECT_EQ(sprite->Sprite(), "door");
    EXPECT_EQ(sprite->Color(), glm::vec4(1, 0, 0, 0.95f));
    EXPECT_EQ(sprite->SharedMaterial(), nullptr);
    EXPECT_TRUE(left->Enabled());
}

TEST_F(MaterialTest, ACopyOfALiveObjectKeepsContentMaterialsButNotOwnCopies) {
    std::shared_ptr<Material> green = left->SharedMaterial();
    // Called for its effect: the right half now shows a private copy instead of the content
    // material. The clone gets null there, neither the green material nor a share in the copy.
    right->OwnMaterial();
    engine::GameObject* copy = Rt().GetContent().Clone(World(), *rope, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FindChild("left")->GetComponent<ModelRenderer>()->SharedMaterial(), green);
    EXPECT_EQ(copy->FindChild("right")->GetComponent<ModelRenderer>()->SharedMaterial(), nullptr);
    EXPECT_FALSE(copy->FindChild("hidden")->GetComponent<engine::SpriteQuadRenderer>()->Enabled());
}

TEST_F(MaterialTest, ABrokenMaterialIsReportedOnceAndShowsNone) {
    // Neither path has been loaded by this runtime yet, so files written this late are still found
    // by the first Load.
    assets.Write("Materials/Odd.json", R"({ "kind": "Mesh", "color": [1, 0, 0] })");
    assets.Write("Materials/Bad.json", R"({ "kind": "Material", "color": "red" })");
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"Materials/Missing", "Materials/Missing.json: missing resource"},
        {"Materials/Odd", "Materials/Odd.json: /kind: expected \"Material\""},
        {"Materials/Bad", "Materials/Bad.json: /color: expected a colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errors.clear();
        // Loading twice shows that a failure is remembered: both calls return null, but the list,
        // cleared for each case, holds a single message.
        EXPECT_EQ(Material::Load(c.path), nullptr);
        EXPECT_EQ(Material::Load(c.path), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

}  // namespace
