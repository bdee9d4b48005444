// Pinning Mesa's driver libraries for LeakSanitizer (GlContext::KeepDriverLoaded).
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/GlContext.h"

namespace tb {

namespace {

// Parts of Mesa's file names; every loaded library whose name holds one is pinned.
constexpr const char* kDriverLibraries[] = {"swrast_dri", "_dri.so", "libEGL_mesa", "libGLX_mesa",
                                            "libglapi",   "libgallium", "libLLVM"};

int CollectDriver(struct dl_phdr_info* info, size_t, void* data) {
    auto* paths = static_cast<std::vector<std::string>*>(data);
    if (!info->dlpi_name || !*info->dlpi_name) return 0;
    for (const char* part : kDriverLibraries) {
        if (std::strstr(info->dlpi_name, part)) {
            paths->emplace_back(info->dlpi_name);
            break;
        }
    }
    return 0;
}

}  // namespace

void GlContext::KeepDriverLoaded() {
    std::vector<std::string> paths;
    dl_iterate_phdr(CollectDriver, &paths);
    for (const std::string& path : paths) {
        // Already loaded: RTLD_NOLOAD only adds the no-delete mark (and one
        // reference, which is never dropped on purpose).
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace tb
