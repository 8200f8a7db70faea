/*
 * Maps typeids to TypeInfo for the whole process, holding addresses only, so a registered TypeInfo
 * must outlive its use here.
 */
#include "luabind/type_info.hpp"

#include <unordered_map>

namespace LuaBind {

namespace {
std::unordered_map<std::type_index, const TypeInfo*>& Types() {
    static std::unordered_map<std::type_index, const TypeInfo*> types;
    return types;
}
}  // namespace

const TypeInfo* FindType(std::type_index type) {
    auto& types = Types();
    auto it = types.find(type);
    return it == types.end() ? nullptr : it->second;
}

void RememberType(const TypeInfo& info) {
    // A second registration of one type changes nothing.
    Types().emplace(info.cppType, &info);
}

}  // namespace LuaBind
