#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/component.hpp"

namespace Engine {

// dynamic_cast<T*>(component), with the answer remembered per most-derived type. Where T lies within an
// object, if at all, depends only on the object's most-derived type, so after the first cast from a type
// the others are a look-up in a small table (one per T and thread). A failed cast or a cross-cast to an
// interface (a UI element's layout sizes) otherwise walks the whole class hierarchy and compares type
// names, which the UI's per-frame lookups of components on every node made a tenth of a frame. A type's
// type_info keeps its address for the whole run: component types are never in a library that is closed.
template <typename T>
T* ComponentCast(Component* component) {
    if (!component) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    constexpr std::size_t kEntries = 64;
    thread_local std::array<Entry, kEntries> cache;
    const std::type_info& type = typeid(*component);
    const auto key = reinterpret_cast<std::uintptr_t>(&type);
    Entry& entry = cache[((key >> 4) * 0x9E3779B97F4A7C15ull >> 58) % kEntries];
    if (entry.type != &type) {
        T* cast = dynamic_cast<T*>(component);
        entry.type = &type;
        entry.is = cast != nullptr;
        entry.offset =
            cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component) : 0;
    }
    return entry.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + entry.offset) : nullptr;
}

}  // namespace Engine
