#include "base/shared_library.hpp"

#include <dlfcn.h>

namespace Engine {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    // Lazy binding, as for a linked library: binding every function of libcrypto or libsndfile's
    // codecs at once costs milliseconds, for functions the host never calls.
    handle_ = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : soname_ + ": cannot be loaded";
        // dlerror() usually starts with the soname already; the name must be in the text either way.
        if (error_.find(soname_) == std::string::npos) error_ = soname_ + ": " + error_;
    }
}

void* SharedLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) {
        const char* why = dlerror();
        error_ = soname_ + ": " + (why ? why : std::string("no function ") + name);
        // A library without every function it is used for is as good as missing. It is not closed:
        // functions already taken from it may be in use.
        handle_ = nullptr;
    }
    return address;
}

}  // namespace Engine
