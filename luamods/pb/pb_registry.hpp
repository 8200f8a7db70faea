#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pb/pb_types.hpp"

namespace LuaPb {

// Every type loaded into one pb state. Type and enum objects keep their address for the registry's
// lifetime (fields point at them): a field may name a type that is loaded later or never, and then
// points at an empty, undefined placeholder. Reloading a type rewrites it in place, clearing one
// empties it, and only Clear() frees them.
class Registry {
  public:
    // Reads a binary FileDescriptorSet, in any file order and whatever it imports. On failure
    // nothing changes and `offset` is where the bytes stopped making sense; on success it is the
    // size of the set.
    bool Load(std::string_view bytes, std::string& error, std::size_t& offset);
    void Clear();
    void Clear(std::string_view name);
    // Removes one field of a message type; false when there is no such type or field.
    bool ClearField(std::string_view type, std::string_view field);

    // Defined types by full name, with or without the leading dot.
    const Type* FindType(std::string_view name) const;
    const EnumType* FindEnum(std::string_view name) const;
    Type* FindType(std::string_view name);
    EnumType* FindEnum(std::string_view name);

    // Every defined type and enum as (".full.Name", type or nullptr, enum or nullptr), sorted by name.
    struct Entry {
        std::string dotted;
        const Type* type;
        const EnumType* enumType;
    };
    const std::vector<Entry>& Sorted();

    Options options;
    std::string buffer;            // the encoder's scratch output, reused between calls
    std::uint64_t generation = 0;  // changes whenever what pb.defaults returns may change
    int busy = 0;                  // encodes/decodes running (a hook may start another)
    int luaData = -2;              // LUA_NOREF, or a reference to this state's Lua-side table
    bool arrayMeta = true;         // decoded arrays and maps get pb.defaults("*arr") / ("*map")
    bool mapMeta = true;

    Type* GetType(const std::string& fullName);
    EnumType* GetEnum(const std::string& fullName);

  private:
    friend class Compiler;
    void MergeExtensions(Type& t);

    NameMap<Type> types_;
    NameMap<EnumType> enums_;
    // Extension fields by extendee, then by extension number.
    std::map<std::string, std::map<std::uint32_t, Field>, std::less<>> extensions_;
    std::vector<Entry> sorted_;
    std::uint64_t sortedGeneration_ = ~std::uint64_t{0};
};

// Sorts a type's fields by number and rebuilds its lookup tables and summary flags.
void IndexFields(Type& t);

}  // namespace LuaPb
