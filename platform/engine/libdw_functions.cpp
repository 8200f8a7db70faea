#include "engine/libdw_functions.hpp"

#include "engine/shared_library.hpp"

namespace Engine::LibDw {

namespace {

struct Loaded {
    Functions functions;
    std::string error;
    bool ok = false;

    Loaded() {
        SharedLibrary library("libdw.so.1");
        bool resolved = true;
#define KESTRUNE_LIBDW_RESOLVE(name) resolved = resolved && library.Resolve(functions.name, #name);
        KESTRUNE_LIBDW_FUNCTIONS(KESTRUNE_LIBDW_RESOLVE)
#undef KESTRUNE_LIBDW_RESOLVE
        if (resolved) {
            ok = true;
        } else {
            error = library.Error();
        }
    }
};

}  // namespace

const Functions* Load(std::string* error) {
    static const Loaded& loaded = *new Loaded;
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace Engine::LibDw
