// Content that is outside every limit: numbers out of their field's range, nesting without end,
// files that are not regular files or are too large, links that loop. Each is one error naming the
// file and the place, never a crash, a hang or an exception.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/ContentFile.h"

namespace {

class ContentLimits : public test::ContentTest {};

// One content file and the texts its error must contain. The nesting and file tests look for each
// fragment in the single reported error, while the range test passes just the first two on.
struct Case {
    const char* name;  // written as Bad/<name>.json
    std::string text;
    std::vector<std::string> fragments;  // all in one message
};

// The fixed text ends in a comma, so the fields must be at least one JSON member without a leading
// comma. Probe(R"("count": 1)") gives a component with a type and a count. That component is the
// first in its list, which is why the expected places start with /components/0/.
std::string Probe(const std::string& fields) {
    return R"({ "name": "x", "components": [ { "type": "TestProbe", )" + fields + " } ] }";
}

// Nested('[', ']', 2, "1") gives [[1]]. The depth is cast to an unsigned size, so it must not be
// negative.
std::string Nested(char open, char close, int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), open) + inner +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST_F(ContentLimits, NumbersOutsideTheirFieldsRangeAreErrorsNamingThePlaceAndTheRange) {
    const std::string floats = "expected a number between -1000000 and 1000000";
    const std::string ints = "expected a whole number between -2147483648 and 2147483647";
    // The values fail at different stages. 1e400 does not fit a double, 1e308 fits a double but
    // not a float, and 1e20 fits a float but is over the million. For whole numbers, 3000000000
    // fits 32 bits only without a sign, 18446744073709551615 is the largest unsigned 64-bit value,
    // and -2147483649 is one below the lowest int.
    const Case cases[] = {
        {"NoDouble", Probe(R"("speed": 1e400)"), {"Bad/NoDouble.json: /components/0/speed: " + floats}},
        {"NoFloat",
         Probe(R"("speed": 1e308)"),
         {"Bad/NoFloat.json: /components/0/speed: " + floats, "got 1e+308"}},
        {"NoNegativeFloat",
         Probe(R"("speed": -3.5e38)"),
         {"Bad/NoNegativeFloat.json: /components/0/speed: " + floats}},
        {"VectorPart",
         Probe(R"("offset": [0, 1e39, 0])"),
         {"Bad/VectorPart.json: /components/0/offset/1: " + floats}},
        {"ColourPart",
         Probe(R"("tint": [1, 1, 1, 1e20])"),
         {"Bad/ColourPart.json: /components/0/tint/3: " + floats}},
        {"TurnPart", Probe(R"("turn": [1e7, 0, 0])"), {"Bad/TurnPart.json: /components/0/turn/0: " + floats}},
        {"Position",
         R"({ "name": "x", "position": [1e39, 0, 0] })",
         {"Bad/Position.json: /position/0: " + floats}},
        {"Scale", R"({ "name": "x", "scale": 1e308 })", {"Bad/Scale.json: /scale: " + floats}},
        {"ChildPosition",
         R"({ "name": "x", "children": [ { "name": "y", "position": [0, 0, -2e6] } ] })",
         {"Bad/ChildPosition.json: /children/0/position/2: " + floats}},
        {"DeepDouble",
         R"({ "name": "x", "children": [ { "name": "y", "rotation": [0, 0, 1e999] } ] })",
         {"Bad/DeepDouble.json: /children/0/rotation/2: " + floats}},
        {"WholeTooLarge",
         Probe(R"("count": 3000000000)"),
         {"Bad/WholeTooLarge.json: /components/0/count: " + ints}},
        {"WholeUnsigned",
         Probe(R"("count": 18446744073709551615)"),
         {"Bad/WholeUnsigned.json: /components/0/count: " + ints}},
        {"WholeInList",
         Probe(R"("steps": [1, -2147483649])"),
         {"Bad/WholeInList.json: /components/0/steps/1: " + ints}},
        {"Layer", R"({ "name": "x", "layer": 99999999999 })", {"Bad/Layer.json: /layer: " + ints}},
    };
    for (const Case& c : cases)
        assets.Write(std::string("Bad/") + c.name + ".json", c.text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink keeps adding to one list, so without this the count below would include
        // messages of earlier cases.
        errors.clear();
        EXPECT_EQ(Copy(std::string("Bad/") + c.name), nullptr);
        // CountErrorsWith takes an initializer list, whose length is fixed where it is written, so
        // a vector cannot be handed over whole. A third fragment added to a case would be ignored
        // here.
        const std::string second = c.fragments.size() > 1 ? c.fragments[1] : "";
        // The place and the range must stand in the same message, and exactly one message may have
        // both.
        EXPECT_EQ(CountErrorsWith({c.fragments[0], second}), 1) << AllErrors();
    }
    // Just inside the ranges is fine.
    assets.Write("Good/Edges.json",
                 Probe(R"("speed": -1000000, "offset": [1e6, 0, 0.5], "count": -2147483648)"));
    errors.clear();
    // Both ends count as inside: -1000000 and 1e6 are the limits themselves, and -2147483648 is
    // the lowest int.
    EXPECT_NE(Copy("Good/Edges"), nullptr) << AllErrors();
}

TEST_F(ContentLimits, NestingPastTheLimitIsAnErrorAtItsLineAndColumn) {
    const std::string deep = "nested deeper than 256 levels";
    // Each round opens a list and an object, so it adds two levels to the outer object's one.
    // Level 257 is reached in round 128 (1 + 2 * 128), long before the 5000 rounds end.
    std::string children = R"({ "name": "x")";
    for (int i = 0; i < 5000; ++i)
        children += R"(, "children": [ { "name": "x")";
    for (int i = 0; i < 5000; ++i)
        children += " } ]";
    children += " }";
    const Case cases[] = {
        {"Lists", Probe(R"("steps": )" + Nested('[', ']', 5000)), {"Bad/Lists.json:1:", deep}},
        {"Objects", Probe(R"("label": )" + Nested('{', '}', 100000, "")), {"Bad/Objects.json:1:", deep}},
        {"Children", children, {"Bad/Children.json:1:", deep}},
        {"Unclosed", Nested('[', ']', 100000).substr(0, 100000), {"Bad/Unclosed.json:1:257:", deep}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.Write(std::string("Bad/") + c.name + ".json", c.text);
        errors.clear();
        EXPECT_EQ(Copy(std::string("Bad/") + c.name), nullptr);
        // One error for the whole file, however many levels lie past the limit.
        ASSERT_EQ(errors.size(), 1u) << AllErrors();
        for (const std::string& f : c.fragments)
            EXPECT_NE(errors[0].find(f), std::string::npos) << errors[0];
    }
    // Brackets inside texts are not nesting.
    assets.Write("Good/Text.json", Probe(R"("label": ")" + std::string(1000, '[') + "\""));
    errors.clear();
    EXPECT_NE(Copy("Good/Text"), nullptr) << AllErrors();
}

TEST_F(ContentLimits, OnlyRegularFilesWithinTheSizeLimitAreReadAndLinksInsideTheAssetsWork) {
    const auto root = assets.Path();
    assets.Write("Good/Plain.json", R"({ "name": "plain" })");
    // A relative link target is looked up from the link's own folder, so this names
    // Good/Plain.json.
    std::filesystem::create_symlink("Plain.json", root / "Good/Alias.json");
    // Neither mkfifo nor create_symlink makes missing parent folders, so Bad has to exist before
    // the next lines.
    std::filesystem::create_directories(root / "Bad");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. A loader that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo((root / "Bad/Fifo.json").c_str(), 0600), 0);
    // The two links name each other, so following them never arrives at a file.
    std::filesystem::create_symlink("LoopB.json", root / "Bad/LoopA.json");
    std::filesystem::create_symlink("LoopA.json", root / "Bad/LoopB.json");
    // The folder's name ends in .json, so the name alone does not tell it from a content file.
    std::filesystem::create_directories(root / "Bad/Folder.json");
    // The label alone fills the limit of 4194304 bytes (4 * 1024 * 1024), and the JSON around it
    // takes the file over.
    assets.Write("Bad/Huge.json",
                 R"({ "name": "x", "label": ")" + std::string(engine::kMaxContentFileBytes, 'a') + "\" }");

    // These cases leave their text unused, because the entries on disk were made above.
    const Case cases[] = {
        {"Fifo", "", {"Bad/Fifo.json:", "is not a regular file"}},
        {"Folder", "", {"Bad/Folder.json:", "is not a regular file"}},
        {"LoopA", "", {"Bad/LoopA", "cannot be resolved", "symbolic links"}},
        {"Huge", "", {"Bad/Huge.json: larger than 4194304 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EXPECT_EQ(Copy(std::string("Bad/") + c.name), nullptr);
        ASSERT_EQ(errors.size(), 1u) << AllErrors();
        for (const std::string& f : c.fragments)
            EXPECT_NE(errors[0].find(f), std::string::npos) << errors[0];
    }
    errors.clear();
    engine::GameObject* alias = Copy("Good/Alias");
    ASSERT_NE(alias, nullptr) << AllErrors();
    // The name comes from the file behind the link, not from the link's own name.
    EXPECT_EQ(alias->Name(), "plain");

    // The check of the whole folder says the same and reports nothing for the link.
    engine::World scratch;
    // The problems come back as a list, so they are searched here instead of in errors.
    const std::vector<std::string> problems = Content().CheckAll(scratch);
    std::string all;
    for (const std::string& p : problems)
        all += "\n  " + p;
    EXPECT_EQ(all.find("Good/"), std::string::npos) << all;
    // LoopB is checked here alone, as the cases above copy just LoopA. Bad/Folder.json is not in
    // this list, so the test leaves open what the folder check says about it.
    for (const char* fragment : {"Bad/Fifo.json", "Bad/LoopA", "Bad/LoopB", "Bad/Huge.json"})
        EXPECT_NE(all.find(fragment), std::string::npos) << fragment << all;
}

}  // namespace
