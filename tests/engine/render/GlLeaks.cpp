// Leak checking with OpenGL in the process. Mesa's software rasteriser (its driver and the LLVM it
// compiles shaders with) keeps allocations for the life of the process and is unloaded when the last
// context goes, after which a leak report can no longer say whose they were. The GL tests therefore
// keep every library loaded once a context exists, and the leak checker is told to ignore what those
// two libraries keep. Our own allocations are still checked: nothing of the engine is on this list.
#include <dlfcn.h>
#include <link.h>

#include "GlScene.h"

namespace test {

void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // Already loaded: this only marks it as never to be unloaded.
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace test

// Read by the leak checker of sanitizer builds; an unused function otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n";
}
