// A library opened when first needed instead of when the process starts. The sound and text libraries
// of the window bring dozens of others with them (decoders, synthesizers, font shapers), and loading
// them all before main would cost every run their time, the headless ones too, which never call them.
// An opened library stays loaded until the process ends.
#pragma once

#include <string>

namespace engine {

class SharedLibrary {
public:
    /// Opens the library by its file name (searched where the system looks for libraries); a closed
    /// one, with *error saying why, when it isn't there.
    static SharedLibrary Open(const char* file, std::string* error);

    bool IsOpen() const { return m_handle != nullptr; }

    /// Points `call` at the library's function `name`; false, with *error naming it, when the library
    /// lacks it (or isn't open).
    template <typename Function>
    bool Find(const char* name, Function*& call, std::string* error) const {
        call = reinterpret_cast<Function*>(Symbol(name, error));
        return call != nullptr;
    }

    /// The first time it succeeds, opens `file` and fills `calls` through `findAll(library, calls, error)`
    /// (false when a call is missing); later calls answer at once. One set of calls per type.
    template <typename Calls, typename FindAll>
    static bool FindOnce(const char* file, Calls& calls, FindAll findAll, std::string* error) {
        static bool found = false;
        if (found) return true;
        const SharedLibrary library = Open(file, error);
        Calls fresh;
        found = library.IsOpen() && findAll(library, fresh, error);
        if (found) calls = fresh;
        return found;
    }

private:
    void* Symbol(const char* name, std::string* error) const;

    void* m_handle = nullptr;
};

}  // namespace engine
