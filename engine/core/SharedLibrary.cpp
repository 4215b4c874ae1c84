#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& soname, std::string& error) {
    // Its symbols stay its own, so a library opened later can never stand in for ours.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : soname + " cannot be loaded";
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::Address(const char* name, std::string& error) const {
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address && error.empty()) {
        const char* reason = dlerror();
        error = reason ? reason : std::string(name) + " not found";
    }
    return address;
}

}  // namespace engine
