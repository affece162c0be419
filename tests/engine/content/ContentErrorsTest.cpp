/*
 * Writes broken templates, scenes and links into the fixture's assets folder, then checks that
 * loading them gives null and a message naming the file, the place in it and what was expected
 * there. Copy and LoadTemplate report into the fixture's `errors` list, which keeps growing until
 * a test clears it, so the loops here clear it before the call whose messages they count. Resolve
 * hands its message back through a string instead, and CheckAll returns its problems as a list.
 * The tests match fragments of messages rather than whole texts, so wording outside those
 * fragments may change freely.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"

namespace {

using test::HookRecorder;
using ::testing::IsEmpty;

class ContentErrors : public test::ContentTest {};

// One row of the malformed-template table. The name serves as file name, resource path and trace
// label, so it must be unique within the table: a second row with the same name would overwrite
// the first one's file before either is copied.
struct BadFile {
    const char* name;  // written as Bad/<name>.json
    const char* text;
    // A fragment found in one message and another found in a second do not add up to a match.
    std::vector<std::string> fragments;  // all in one message
    // The count is exact, so a follow-on message that a row does not announce fails the test.
    // IncludesMissing sets 2, and only one of its two messages has to carry the fragments.
    int messages = 1;                    // how many problems the copy reports in all
};

TEST_F(ContentErrors, AMalformedTemplateFailsWithAMessageNamingFilePointerAndWhatWasExpected) {
    // The IncludeWithChildren row includes this template, so it has to exist and load; otherwise
    // that row would fail for a missing include rather than for the "children" key beside
    // "template".
    assets.Write("Good/Plain.json", R"({ "name": "plain" })");
    const BadFile cases[] = {
        {"NotJson", "{\n  \"name\": ,\n}", {"Bad/NotJson.json:2:11:", "not valid JSON"}},
        {"NotAnObject", "[1, 2]", {"Bad/NotAnObject.json: /: expected an object node", "got [1,2]"}},
        {"Scene", R"({ "objects": [] })", {"Bad/Scene.json: /: expected an object template, found a scene"}},
        {"MissingName",
         R"({ "name": "root", "children": [ { "position": [0, 0, 0] } ] })",
         {"Bad/MissingName.json: /children/0/name: expected a name"}},
        {"NameNotText", R"({ "name": 5 })", {"Bad/NameNotText.json: /name: expected a text, got 5"}},
        {"UnknownKey",
         R"({ "name": "x", "colour": 1 })",
         {"Bad/UnknownKey.json: /colour: expected one of name"}},
        {"BadPosition",
         R"({ "name": "x", "position": [1, 2] })",
         {"Bad/BadPosition.json: /position: expected three numbers [x, y, z], got [1,2]"}},
        {"BadRotation",
         R"({ "name": "x", "rotation": "up" })",
         {"Bad/BadRotation.json: /rotation: expected Euler angles", "got \"up\""}},
        {"BadScale",
         R"({ "name": "x", "scale": [1, "2", 3] })",
         {"Bad/BadScale.json: /scale: expected a number or"}},
        {"BadActive",
         R"({ "name": "x", "active": 1 })",
         {"Bad/BadActive.json: /active: expected true or false"}},
        {"ComponentsNotAList",
         R"({ "name": "x", "components": { "type": "TestProbe" } })",
         {"Bad/ComponentsNotAList.json: /components: expected a list of components"}},
        {"MissingType",
         R"({ "name": "x", "components": [ { "count": 1 } ] })",
         {"Bad/MissingType.json: /components/0/type: expected a component type name"}},
        {"UnknownType",
         R"({ "name": "x", "components": [ { "type": "Nope" } ] })",
         {"Bad/UnknownType.json: /components/0/type: expected a known component type, got \"Nope\""}},
        {"UnknownField",
         R"({ "name": "x", "children": [ { "name": "y", "components": [ { "type": "TestProbe", "sped": 1 } ] } ] })",
         {"Bad/UnknownField.json: /children/0/components/0/sped: unknown field of TestProbe", "speed"}},
        {"WrongFieldType",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "count": "three" } ] })",
         {"Bad/WrongFieldType.json: /components/0/count: expected a whole number, got \"three\""}},
        {"FractionForWhole",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "count": 1.5 } ] })",
         {"Bad/FractionForWhole.json: /components/0/count: expected a whole number, got 1.5"}},
        {"BadColour",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "tint": [1, 0] } ] })",
         {"Bad/BadColour.json: /components/0/tint: expected a colour"}},
        {"BadList",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "steps": [1, "2"] } ] })",
         {"Bad/BadList.json: /components/0/steps: expected a list of whole numbers"}},
        {"RefNotAPath",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "target": 5 } ] })",
         {"Bad/RefNotAPath.json: /components/0/target: expected a path of child names, or null, got 5"}},
        {"RefInCopyForm",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "target": { "index": 3 } } ] })",
         {"Bad/RefInCopyForm.json: /components/0/target: expected a path of child names, or null"}},
        {"RefListInCopyForm",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "targets": [ { "external": "y" } ] } ] })",
         {"Bad/RefListInCopyForm.json: /components/0/targets/0: expected a path of child names, or null"}},
        {"BrokenRef",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "target": "Body/Nose" } ],
              "children": [ { "name": "Body" } ] })",
         {"Bad/BrokenRef.json: /components/0/target: expected a path to an object", "\"Body/Nose\"",
          "no such object"}},
        {"BrokenRefInList",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "targets": [".", "Gone"] } ] })",
         {"Bad/BrokenRefInList.json: /components/0/targets/1:", "\"Gone\""}},
        {"RefLacksComponent",
         R"({ "name": "x", "components": [ { "type": "TestProbe", "peer": "Body" } ],
              "children": [ { "name": "Body", "components": [ { "type": "TestMarker" } ] } ] })",
         {"Bad/RefLacksComponent.json: /components/0/peer: expected an object with a", "\"Body\""}},
        {"IncludesItself",
         R"({ "name": "x", "children": [ { "template": "Bad/IncludesItself" } ] })",
         {"Bad/IncludesItself.json: /children/0/template: expected a template that does not include itself"}},
        {"IncludesMissing",
         R"({ "name": "x", "children": [ { "template": "Bad/Nowhere" } ] })",
         {"Bad/IncludesMissing.json: /children/0/template: expected a loadable template", "\"Bad/Nowhere\""},
         2},
        {"IncludeWithChildren",
         R"({ "template": "Good/Plain", "children": [] })",
         {"Bad/IncludeWithChildren.json: /: expected no components or children next to \"template\""}},
    };
    for (const BadFile& c : cases)
        assets.Write(std::string("Bad/") + c.name + ".json", c.text);

    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the messages of earlier rows would be searched and counted too.
        errors.clear();
        EXPECT_EQ(Copy(std::string("Bad/") + c.name), nullptr);
        // An ASSERT leaves the whole test, so a row that reports nothing also keeps the rows after
        // it from running.
        ASSERT_FALSE(errors.empty());
        bool found = false;
        for (const std::string& e : errors) {
            // Starts true and is cleared by the first fragment this message lacks; `found` then
            // needs just one message that kept it true.
            bool all = true;
            for (const std::string& f : c.fragments)
                all = all && e.find(f) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << "no message with every expected part; got:" << AllErrors();
        EXPECT_EQ(static_cast<int>(errors.size()), c.messages) << AllErrors();
    }
    // A copy that failed leaves nothing behind, and no hooks ran for it.
    Frames(1);
    // Checked once for the whole table: a root object left behind by an earlier row would still be
    // listed here.
    EXPECT_TRUE(World().Roots().empty());
}

// The loop closes in B, not in the file being copied: A includes B, and B's include of A is the
// one refused, so the message names Loop/B.json. Only messages with that text are counted; the
// total is left open.
TEST_F(ContentErrors, ATemplateIncludingItselfThroughAnotherIsRefused) {
    assets.Write("Loop/A.json", R"({ "name": "a", "children": [ { "template": "Loop/B" } ] })");
    assets.Write("Loop/B.json", R"({ "name": "b", "children": [ { "template": "Loop/A" } ] })");
    EXPECT_EQ(Copy("Loop/A"), nullptr);
    EXPECT_EQ(CountErrorsWith(
                  {"Loop/B.json: /children/0/template: expected a template that does not include itself"}),
              1)
        << AllErrors();
}

// No file is written in this test, so the path is well formed and simply has nothing behind it.
// That must read as "missing resource", unlike the refused paths of the next test.
TEST_F(ContentErrors, AMissingResourceIsReportedWithItsPath) {
    EXPECT_EQ(Copy("Prefab/Absent"), nullptr);
    EXPECT_EQ(CountErrorsWith({"Prefab/Absent.json", "missing resource"}), 1) << AllErrors();
}

TEST_F(ContentErrors, ResourcePathsThatLeaveTheAssetsRootAreRefused) {
    // A second folder beside the assets root, holding a real template. The links to it therefore
    // lead to a file that exists, and a refusal cannot be mistaken for a missing file.
    test::TempDir outside;
    outside.Write("secret.json", R"({ "name": "secret" })");
    // The target comes first and the link second. These overloads throw on failure, so a file
    // system that cannot make links fails the test here.
    std::filesystem::create_directory_symlink(outside.Path(), assets.Path() / "Linked");
    std::filesystem::create_symlink(outside.Path() / "secret.json", assets.Path() / "Evil.json");
    assets.Write("Good/Plain.json", R"({ "name": "plain" })");
    // The counterpart of Linked: also a directory link, but its target lies within the assets
    // root, so it must be accepted.
    std::filesystem::create_directory_symlink(assets.Path() / "Good", assets.Path() / "Alias");

    // The first eight are refused for their form, even "./Good/Plain" and "Good/", which stay
    // inside the root. The last two look plain and are refused only because following the link
    // ends outside.
    for (const char* path : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a\\b", "./Good/Plain", "Good/",
                             "Linked/secret", "Evil"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(Content().Resolve(path, ".json", &error));
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        EXPECT_FALSE(Content().Exists(path));
        // Cleared after Resolve and Exists, so that the single refusal counted below is the one
        // from LoadTemplate.
        errors.clear();
        EXPECT_EQ(Content().LoadTemplate(path), nullptr);
        EXPECT_EQ(CountErrorsWith({"refused"}), 1) << AllErrors();
    }
    // A link that stays inside the folder is fine, as is a plain path.
    for (const char* path : {"Good/Plain", "Alias/Plain"}) {
        std::string error;
        auto file = Content().Resolve(path, ".json", &error);
        ASSERT_TRUE(file) << error;
        EXPECT_NE(Content().LoadTemplate(path), nullptr) << AllErrors();
    }
    // The extension is appended to the resource path, and the error pointer may be null.
    // Dereferencing without a check relies on the loop above, whose ASSERT would have ended the
    // test had this path not resolved.
    EXPECT_EQ(*Content().Resolve("Good/Plain", ".json", nullptr), assets.Path() / "Good/Plain.json");
}

TEST_F(ContentErrors, CheckAllReportsEveryProblemOfTheFolderOnceAndNothingForGoodFiles) {
    assets.Write("Good/Plain.json", R"({ "name": "plain", "components": [ { "type": "TestRecorder" } ] })");
    assets.Write("Good/WithRefs.json",
                 R"({ "name": "r", "components": [ { "type": "TestProbe", "target": "C" } ],
        "children": [ { "name": "C" } ] })");
    // An include may override the name, unlike components or children, which are refused beside
    // "template".
    assets.Write("Good/Includes.json", R"({ "template": "Good/Plain", "name": "other" })");
    // References in a scene can name another root object: B's target "A" is its sibling, not its
    // child.
    assets.Write("Good/Scene.json",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "TestRecorder" } ] },
        { "name": "B", "components": [ { "type": "TestProbe", "target": "A" } ] } ] })");
    // Neither a template nor a scene; the check must pass over it without a problem.
    assets.Write("Good/Settings.json", R"({ "kind": "settings", "volume": 1 })");
    assets.Write("Broken/NotJson.json", "{ \"name\": ");
    assets.Write("Broken/BadField.json",
                 R"({ "name": "x", "components": [ { "type": "TestProbe", "count": "no" } ] })");
    assets.Write("Broken/BrokenRef.json",
                 R"({ "name": "x", "components": [ { "type": "TestProbe", "target": "Y" } ] })");
    assets.Write("Broken/SceneRef.json", R"({ "objects": [ { "name": "A",
        "components": [ { "type": "TestProbe", "target": "Nobody/Here" } ] } ] })");
    assets.Write("Broken/SceneNode.json", R"({ "objects": [ { "name": "A", "position": "here" } ] })");
    // Makes the checker meet BadField twice, once as a file and once through this include. The bad
    // count must still be listed once, with a separate problem for the include itself.
    assets.Write("Broken/UsesBadField.json",
                 R"({ "name": "u", "children": [ { "template": "Broken/BadField" } ] })");

    engine::World scratch;
    std::vector<std::string> problems = Content().CheckAll(scratch);
    std::string all;
    for (const std::string& p : problems)
        all += "\n  " + p;

    // Counts problems containing one fragment. The result is signed, which is why it is compared
    // with plain 0 and 1 while size() needs 6u.
    auto count = [&](std::string_view fragment) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
    };
    EXPECT_EQ(count("Good/"), 0) << all;
    EXPECT_EQ(count("Broken/NotJson.json:1:"), 1) << all;
    EXPECT_EQ(count("Broken/BadField.json: /components/0/count"), 1) << all;
    EXPECT_EQ(count("Broken/BrokenRef.json: /components/0/target"), 1) << all;
    EXPECT_EQ(count("Broken/SceneRef.json: /objects/0/components/0/target"), 1) << all;
    EXPECT_EQ(count("Broken/SceneNode.json: /objects/0/position"), 1) << all;
    EXPECT_EQ(count("Broken/UsesBadField.json: /children/0/template"), 1) << all;
    // Six broken files with one problem each; together with the counts above this leaves no room
    // for an unexpected extra.
    EXPECT_EQ(problems.size(), 6u) << all;

    // Checking builds nothing that stays and runs no hooks; problems go back to the usual sink.
    EXPECT_TRUE(scratch.Roots().empty());
    // Must be empty even though the good template and scene both carry TestRecorder components.
    EXPECT_THAT(HookRecorder::Take(), IsEmpty());
    errors.clear();
    Copy("Prefab/Absent");
    // The failed copy has to show up in `errors` again, which it would not if CheckAll had left
    // messages going to its own list.
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
