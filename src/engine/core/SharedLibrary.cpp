/*
 * Wraps dlopen and dlsym, reporting failures as text through error, which must point to a string.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary SharedLibrary::Open(const char* file, std::string* error) {
    SharedLibrary library;
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // library's names from later-loaded ones.
    library.m_handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library.m_handle) {
        const char* why = ::dlerror();
        *error = why ? why : std::string(file) + " can't be opened";
    }
    return library;
}

void* SharedLibrary::Symbol(const char* name, std::string* error) const {
    void* symbol = m_handle ? ::dlsym(m_handle, name) : nullptr;
    if (!symbol) *error = std::string("no ") + name + " in the library";
    return symbol;
}

}  // namespace engine
