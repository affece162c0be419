/*
 * Checks name search, re-parenting and template copying on small object trees, then the label
 * texts that Common::InstantiateDump fills in. The search tests write their trees as short layout
 * strings, which Tree parses into real objects, and compare results as paths from the root.
 * InstantiateDumpTest instead writes its own template to a temporary folder and restarts the
 * runtime on it, so its labels do not depend on the game's assets.
 */
#include "game/ui/QBUtils.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/ui/Label.h"
#include "game/sound/Common.h"
#include "support/RuntimeTest.h"

namespace {

// A tree written as "name(child child(grandchild))" made under a fresh root; "~" before a name
// makes that object inactive.
class QBUtilsTest : public test::RuntimeTest {
protected:
    // Each call makes a new root and a new cursor, so the trees of earlier cases, which stay in
    // the world, are not searched. The layout "a(b) b" gives the root two children, a and b, with
    // a second b at "a/b".
    engine::GameObject& Tree(const std::string& layout) {
        engine::GameObject& root = Make("root");
        std::size_t at = 0;
        Children(layout, at, root);
        return root;
    }

    /// The path of names from the root to what the search found, or "" for nothing.
    static std::string Found(const engine::GameObject& root, const std::string& name) {
        const engine::GameObject* found = QBUtils::FindObjectByNameInAllChildren(&root, name);
        return found ? found->PathFrom(root) : "";
    }

private:
    // Recursive descent over the layout: the cursor is shared by reference, so a nested call moves
    // its caller past everything it has read. It returns at a closing bracket without consuming
    // it, or at the end of the text.
    void Children(const std::string& layout, std::size_t& at, engine::GameObject& parent) {
        while (at < layout.size() && layout[at] != ')') {
            if (layout[at] == ' ') {
                ++at;
                continue;
            }
            const bool hidden = layout[at] == '~';
            if (hidden) ++at;
            std::string name;
            while (at < layout.size() && layout[at] != ' ' && layout[at] != '(' && layout[at] != ')')
                name += layout[at++];
            engine::GameObject& child = Make(name, &parent);
            // Only the marked object is switched off; in "~b(c)" the object c is made active under
            // an inactive parent.
            if (hidden) child.SetActive(false);
            if (at < layout.size() && layout[at] == '(') {
                ++at;
                Children(layout, at, child);
                // The nested call stopped on this bracket. Left in place, it would end the
                // caller's loop too, and later siblings would be lost.
                ++at;  // ')'
            }
        }
    }
};

TEST_F(QBUtilsTest, DirectChildrenComeFirstThenEachSubtreeInTurn) {
    struct Case {
        const char* tree;
        const char* name;
        const char* found;
    };
    // The order is neither plain depth-first nor breadth-first: an object's direct children are
    // all compared before any of them is entered. In "a(p(x)) b(x)" no direct child is x, so a's
    // subtree is finished first and gives "a/p/x", although "b/x" is less deep.
    const std::vector<Case> cases = {
        {"a(b) b", "b", "b"},            // the direct child, not the grandchild
        {"a(p(q(x))) x", "x", "x"},      // a direct child beats a deep one
        {"a(x) b(x)", "x", "a/x"},       // the first child's subtree first
        {"a(p(x)) b(x)", "x", "a/p/x"},  // the whole first subtree before the next
        {"a(p(b)) b(c)", "c", "b/c"},
        {"a ~b(c)", "c", "b/c"},  // inactive objects are searched like active ones
        {"a ~x", "x", "x"},
        {"a(b)", "root", ""},  // the root's own name is never compared
        {"a(root)", "root", "a/root"},
        {"a(B)", "b", ""},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + " / " + c.name);
        engine::GameObject& root = Tree(c.tree);
        EXPECT_EQ(Found(root, c.name), c.found);
    }
    EXPECT_EQ(QBUtils::FindObjectByNameInAllChildren(nullptr, "x"), nullptr);
}

TEST_F(QBUtilsTest, FindObjectByNameLooksOnlyAtDirectChildren) {
    engine::GameObject& root = Tree("a(x) b");
    EXPECT_EQ(QBUtils::FindObjectByName(&root, "x"), nullptr);
    EXPECT_EQ(QBUtils::FindObjectByName(&root, "b"), root.Child(1));
    EXPECT_EQ(QBUtils::FindObjectByName(nullptr, "b"), nullptr);
}

TEST_F(QBUtilsTest, AddChildResetsThePlacementAndMayTakeTheLayer) {
    engine::GameObject& parent = Make("parent");
    parent.SetLayer(5);
    parent.GetTransform().SetPosition({10, 0, 0});
    engine::GameObject& child = Make("child");
    engine::GameObject& grandchild = Make("grandchild", &child);
    grandchild.SetLayer(2);
    // A position and scale that differ from the defaults show that AddChild resets them instead of
    // keeping the world placement. The child ends at local zero, which is the parent's world
    // position (10, 0, 0).
    child.GetTransform().SetPosition({1, 2, 3});
    child.GetTransform().SetLocalScale({2, 2, 2});

    EXPECT_EQ(QBUtils::AddChild(&parent, &child, true), &child);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(child.Layer(), 5);
    EXPECT_EQ(grandchild.Layer(), 2) << "the child's own descendants keep theirs";
    EXPECT_EQ(child.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(child.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(child.GetTransform().Position(), glm::vec3(10, 0, 0));

    engine::GameObject& other = Make("other");
    QBUtils::AddChild(&parent, &other, false);
    EXPECT_EQ(other.Layer(), 0);
}

TEST_F(QBUtilsTest, InstantiateTemplatePlacesTheCopyAndRefusesAMissingPath) {
    engine::GameObject& canvas = Make("Canvas");
    engine::GameObject* copy = QBUtils::InstantiateTemplate("UI/MoneyEffect", &canvas);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &canvas);
    EXPECT_EQ(copy->Name(), "MoneyEffect");
    engine::GameObject* top = QBUtils::InstantiateTemplate("UI/MoneyEffect");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Parent(), nullptr);
    engine::GameObject* posed =
        QBUtils::InstantiateTemplate("Prefab/Effect/diamond", {1, 2, 3}, glm::quat(1, 0, 0, 0), &canvas);
    ASSERT_NE(posed, nullptr);
    EXPECT_EQ(posed->GetTransform().Position(), glm::vec3(1, 2, 3));

    // Both loads below are meant to fail, so their error messages are swallowed here.
    Rt().GetContent().SetErrorSink([](std::string_view) {});
    EXPECT_EQ(QBUtils::InstantiateTemplate("UI/NoSuchView", &canvas), nullptr);
    EXPECT_EQ(Common::InstantiateDump("UI/NoSuchView", &canvas), nullptr);
}

class InstantiateDumpTest : public test::RuntimeTest {
protected:
    // The template has to be on disk under the new assets root before the path "UI/Texts" is
    // loaded. Its labels start with texts that differ from the expected ones, so an untouched
    // label is noticed.
    InstantiateDumpTest() {
        assets.Write("UI/Texts.json",
                     R"({ "name": "@1004", "components": [ { "type": "Label", "text": "root" } ],
            "children": [
              { "name": "@1001", "components": [ { "type": "Label", "text": "template" } ] },
              { "name": "box", "active": false, "children": [
                  { "name": "@1003", "components": [ { "type": "Label", "text": "template" } ] } ] },
              { "name": "a@1002", "components": [ { "type": "Label", "text": "kept" } ] },
              { "name": "@9999", "components": [ { "type": "Label", "text": "template" } ] }
            ] })");
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = assets.Path();
        Restart(config);
    }
    std::string TextOf(engine::GameObject& root, const char* path) {
        engine::GameObject* object = path[0] ? root.FindPath(path) : &root;
        return object ? object->GetComponent<engine::Label>()->Text() : "<none>";
    }
    test::TempDir assets;
};

TEST_F(InstantiateDumpTest, LabelsNamedByAKeyShowItsTextHiddenOnesToo) {
    engine::GameObject* copy = Common::InstantiateDump("UI/Texts", nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TextOf(*copy, ""), "VICTORY") << "the root's own label counts";
    EXPECT_EQ(TextOf(*copy, "@1001"), "TAP TO START");
    EXPECT_EQ(TextOf(*copy, "box/@1003"), "REPLAY");
    EXPECT_EQ(TextOf(*copy, "a@1002"), "kept") << "the @ must be the first character";
    EXPECT_EQ(TextOf(*copy, "@9999"), "@9999") << "a key outside the table shows itself";
}

}  // namespace
