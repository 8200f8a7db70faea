#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "pb/pb_types.hpp"

namespace LuaPb {

// Every type loaded into one Lua state. Type and enum objects keep their address for the registry's
// lifetime (fields point at them); reloading a type rewrites it in place, clearing one marks it
// undefined, and only Clear() frees them.
class Registry {
  public:
    // Reads a binary FileDescriptorSet; files it imports may come from earlier loads.
    bool Load(std::string_view bytes, std::string& error);
    void Clear();
    void Clear(std::string_view name);

    // Defined types by full name, with or without the leading dot.
    const Type* FindType(std::string_view name) const;
    const EnumType* FindEnum(std::string_view name) const;
    const NameMap<Type>& Types() const { return types_; }
    const NameMap<EnumType>& Enums() const { return enums_; }

    Options options;
    std::string buffer;            // the encoder's scratch output, reused between calls
    std::uint64_t generation = 0;  // changes whenever what pb.defaults returns may change

    Type* GetType(const std::string& fullName);
    EnumType* GetEnum(const std::string& fullName);

  private:
    NameMap<Type> types_;
    NameMap<EnumType> enums_;
    std::map<std::string, std::string> files_;  // serialized FileDescriptorProto by file name
};

}  // namespace LuaPb
