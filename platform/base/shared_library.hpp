#pragma once

#include <string>
#include <string_view>

namespace Engine {

// A shared library opened with dlopen when first needed instead of being linked in, so that a process
// which never uses it does not pay for loading it (and everything it depends on) at start-up. The
// soname is searched the way the dynamic linker searches a NEEDED entry. The handle is never closed:
// function pointers taken from it stay valid until the process ends.
class SharedLibrary {
  public:
    // Opens `soname`; on failure the library is not open and Error() says why ("<soname>: <dlerror>").
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool IsOpen() const noexcept { return handle_ != nullptr; }
    const std::string& Error() const noexcept { return error_; }

    // Sets `slot` to the function named `name`; false (and Error() set, the library then counts as not
    // open) when the library is not open or lacks it.
    template <typename Function>
    bool Resolve(Function& slot, const char* name) {
        void* address = Find(name);
        slot = reinterpret_cast<Function>(address);
        return address != nullptr;
    }

  private:
    void* Find(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

// The table of functions `Functions` from `soname`, loaded once per process (thread-safe) on the first
// call; `resolveAll` fills it from the library and says whether every function was found. Null when the
// library could not be loaded; then `error` (when given) says why: "<what> could not be loaded: ...".
template <typename Functions, typename ResolveAll>
const Functions* LoadFunctions(const char* soname, std::string_view what, ResolveAll resolveAll,
                               std::string* error) {
    struct Loaded {
        Functions functions;
        std::string error;
        bool ok = false;
    };
    // Never destroyed: functions from the library may be called until the process ends.
    static const Loaded& loaded = *[&] {
        auto* l = new Loaded;
        SharedLibrary library(soname);
        l->ok = resolveAll(library, l->functions);
        if (!l->ok) l->error = std::string(what) + " could not be loaded: " + library.Error();
        return l;
    }();
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace Engine

// A `resolveAll` for LoadFunctions that looks each function of an X-macro list up by `prefix` followed by
// its slot's name, e.g. KESTRUNE_RESOLVE_EACH(SdlFunctions, KESTRUNE_SDL_FUNCTIONS, "").
#define KESTRUNE_RESOLVE_EACH(Functions, LIST, prefix)             \
    [](::Engine::SharedLibrary& library_, Functions& functions_) { \
        const std::string prefix_ = prefix;                        \
        bool resolved_ = true;                                     \
        LIST(KESTRUNE_RESOLVE_ONE_)                                \
        return resolved_;                                          \
    }
#define KESTRUNE_RESOLVE_ONE_(name) \
    resolved_ = resolved_ && library_.Resolve(functions_.name, (prefix_ + #name).c_str());
