// Every game class with static state is reset by ResetGameStatics(): the test reads the game's headers
// for static data members (constants aside) and the reset list in src/game/Game.cpp, and names each
// class the list forgets. A class template's statics are owed by the classes that derive from it.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kSource = PIPESKATE_SOURCE_DIR;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without comments and preprocessor lines, and with string and character literals emptied.
std::string Code(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lineStart = true;
        } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
            if (lineStart && text[i] == '#') {
                while (i + 1 < text.size() && text[i + 1] != '\n')
                    ++i;
                continue;
            }
            lineStart = false;
        }
        if (text.compare(i, 2, "//") == 0) {
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            out += quote;
            for (++i; i < text.size() && text[i] != quote; ++i) {
                if (text[i] == '\\') ++i;
            }
            out += quote;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
        } else {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (!std::isspace(static_cast<unsigned char>(c))) words.emplace_back(1, c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A class's head: its name, whether it is a template, the templates it derives from.
struct ClassHead {
    std::string name;
    bool isTemplate = false;
    std::vector<std::string> bases;
};

// A static data member that is not a constant: no constexpr, and const only behind a pointer.
bool IsStaticState(const std::vector<std::string>& statement) {
    if (statement.empty() || statement.front() != "static") return false;
    bool constant = false;
    for (const std::string& w : statement) {
        if (w == "(") return false;  // a function
        if (w == "=") break;
        if (w == "constexpr") return false;
        if (w == "const") constant = true;
        if (w == "*") constant = false;
    }
    return !constant;
}

struct Scan {
    std::map<std::string, ClassHead> withStatics;  // classes declaring static state
    std::map<std::string, ClassHead> classes;      // every class seen
};

// Walks one header's code: classes and structs by brace depth, and the statements directly in them.
void ScanHeader(const std::string& text, Scan& scan) {
    const std::vector<std::string> words = Words(Code(text));
    struct Scope {
        ClassHead head;  // empty name: not a class
    };
    std::vector<Scope> scopes;
    std::vector<std::string> statement;
    bool templateNext = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool inClass = !scopes.empty() && !scopes.back().head.name.empty();
        if (w == "{") {
            const bool isStatic = !statement.empty() && statement.front() == "static";
            if (inClass && isStatic && IsStaticState(statement)) {
                scan.withStatics.emplace(scopes.back().head.name, scopes.back().head);
            }
            // A brace initialiser of a static member: skip it whole.
            bool function = false;
            for (const std::string& s : statement)
                function = function || s == "(";
            if (inClass && isStatic && !function) {
                for (int depth = 1; depth > 0 && ++i < words.size();) {
                    if (words[i] == "{") ++depth;
                    if (words[i] == "}") --depth;
                }
                continue;
            }
            Scope scope;
            for (std::size_t k = 0; k + 1 < statement.size(); ++k) {
                if (statement[k] != "class" && statement[k] != "struct") continue;
                scope.head.name = statement[k + 1];
                scope.head.isTemplate = templateNext;
                for (std::size_t b = k + 2; b + 1 < statement.size(); ++b) {
                    if (statement[b + 1] == "<") scope.head.bases.push_back(statement[b]);
                }
                scan.classes.emplace(scope.head.name, scope.head);
                break;
            }
            scopes.push_back(scope);
            statement.clear();
            templateNext = false;
        } else if (w == "}") {
            if (!scopes.empty()) scopes.pop_back();
            statement.clear();
        } else if (w == ";") {
            if (inClass && IsStaticState(statement)) {
                scan.withStatics.emplace(scopes.back().head.name, scopes.back().head);
            }
            statement.clear();
            templateNext = false;
        } else if (w == ":" && statement.size() == 1 &&
                   (statement[0] == "public" || statement[0] == "private" || statement[0] == "protected")) {
            statement.clear();
        } else {
            if (w == "template" && statement.empty()) templateNext = true;
            statement.push_back(w);
        }
    }
}

// The classes that owe a reset: those with static state that are not templates, and those deriving
// from a template with static state.
std::set<std::string> OweReset(const Scan& scan) {
    std::set<std::string> owe;
    for (const auto& [name, head] : scan.withStatics) {
        if (!head.isTemplate) owe.insert(name);
    }
    for (const auto& [name, head] : scan.classes) {
        for (const std::string& base : head.bases) {
            const auto it = scan.withStatics.find(base);
            if (it != scan.withStatics.end() && it->second.isTemplate && !head.isTemplate) owe.insert(name);
        }
    }
    return owe;
}

// The classes whose ResetStatics() the function `function` of this text calls.
std::set<std::string> ResetList(const std::string& text, const std::string& function) {
    std::set<std::string> list;
    const std::string code = Code(text);
    const std::size_t start = code.find("void " + function + "()");
    if (start == std::string::npos) return list;
    const std::size_t end = code.find("\n}", start);
    const std::vector<std::string> words = Words(code.substr(start, end - start));
    for (std::size_t i = 0; i + 3 < words.size(); ++i) {
        if (words[i + 1] == ":" && words[i + 2] == ":" && words[i + 3] == "ResetStatics")
            list.insert(words[i]);
    }
    return list;
}

TEST(StaticsReset, EveryGameClassWithStaticStateIsInTheResetList) {
    Scan scan;
    std::map<std::string, std::string> headerOf;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "src/game")) {
        if (entry.path().extension() != ".h") continue;
        Scan one;
        ScanHeader(ReadAll(entry.path()), one);
        for (const auto& [name, head] : one.classes)
            headerOf.emplace(name, std::filesystem::relative(entry.path(), kSource).string());
        for (const auto& [name, head] : one.withStatics) {
            scan.withStatics.emplace(name, head);
        }
        for (const auto& [name, head] : one.classes)
            scan.classes.emplace(name, head);
    }
    const std::set<std::string> owe = OweReset(scan);
    ASSERT_FALSE(owe.empty()) << "the headers' statics were not found: is the source folder right?";
    const std::set<std::string> reset = ResetList(ReadAll(kSource / "src/game/Game.cpp"), "ResetGameStatics");
    ASSERT_FALSE(reset.empty()) << "no ResetGameStatics() in src/game/Game.cpp";
    for (const std::string& name : owe) {
        EXPECT_TRUE(reset.count(name))
            << name << " (" << headerOf[name]
            << ") has static state but ResetGameStatics() in src/game/Game.cpp does not call " << name
            << "::ResetStatics()";
    }
}

// The reader itself, on a header made for it: what counts as static state and who owes the reset.
TEST(StaticsReset, TheReaderFindsStaticStateAndLeavesConstantsFunctionsAndLocalsAlone) {
    Scan scan;
    ScanHeader(R"(
        #pragma once
        #include "a.h"
        class Forgotten : public Base {
        public:
            static inline int count = 0;  // static int commented;
        };
        class Pointer {
            static inline const Thing* thing = nullptr;
        };
        class Braced {
            static inline Field field{"key", 1};
        };
        class Quiet {
        public:
            static constexpr int kMax = 3;
            static inline const std::string kPath = "a;b";
            static Quiet* Create();
            static void Reset() { static int local = 0; ++local; }
            int member = 0;
        };
        #include "b.h"
        template <typename T>
        class Table {
            static inline std::vector<T> rows;
        };
        class Levels : public Table<Levels> {};
        template <typename T>
        class Generic : public Table<T> {};
    )",
               scan);
    EXPECT_EQ(OweReset(scan), (std::set<std::string>{"Braced", "Forgotten", "Levels", "Pointer"}));
    EXPECT_EQ(ResetList("void ResetAll() {\n    Levels::ResetStatics();\n    // Quiet::ResetStatics();\n}",
                        "ResetAll"),
              (std::set<std::string>{"Levels"}));
}

}  // namespace
