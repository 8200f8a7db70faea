#pragma once

#include <lua.hpp>

#include <string_view>

#include "pb/pb_registry.hpp"

namespace LuaPb {

struct DecodeCall {
    bool fill = true;  // the defaults the options ask for, in the outermost message too
    bool hook = true;  // the outermost message's own pb.hook
};

// Decodes `bytes` as `type` into the table at stack index `index` (`fresh` when the caller just
// created it). Every read is bounds-checked; throws PbError naming the field path on bad input.
void Decode(lua_State* L, Registry& registry, const Type& type, std::string_view bytes, int index, bool fresh,
            const DecodeCall& call = {});

// Pushes what an empty message of `type` decodes to under the current options.
void PushEmptyMessage(lua_State* L, Registry& registry, const Type& type);

}  // namespace LuaPb
