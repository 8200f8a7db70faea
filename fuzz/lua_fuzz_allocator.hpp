#pragma once

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdlib>

namespace FuzzSupport {

// Lua's memory on the malloc heap, kept out of leak reports: LuaJIT tags the upper bits of its
// pointers, so LeakSanitizer cannot follow them. Its blocks still count as roots, so what a module
// allocates from C++ is checked. For lua_newstate.
inline void* LuaAllocate(void*, void* block, std::size_t, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    __lsan_disable();
    void* grown = std::realloc(block, size);
    __lsan_enable();
    return grown;
}

}  // namespace FuzzSupport
