#pragma once

#include <any>
#include <typeinfo>

#include "luabind/call.hpp"
#include "luabind/delegate_factory.hpp"
#include "net/http_completed_action.hpp"

namespace LuaBind {
// The HTTP completion callback is made from a Lua function like a plain delegate of its shape.
template <>
struct DelegateSignature<Core::HttpCompletedAction> {
    using type = void(bool, const std::string&, const std::string&);
};
}  // namespace LuaBind

namespace Core::Lua {

class LuaHelper {
  public:
    LuaHelper() = delete;

    // A host delegate of type T calling `func`, with `self` passed first when it is a table (method
    // style). Empty when `func` is empty. T must be registered with the delegate factory; a factory
    // result of another type throws std::bad_any_cast.
    template <typename T>
    static T CreateLuaDelegate(const LuaBind::LuaFunction& func, const LuaBind::LuaTable& self = {}) {
        std::any made = LuaBind::DelegateFactory::Create(typeid(T), func, self);
        if (!made.has_value()) return T{};
        return std::any_cast<T>(made);
    }
};

}  // namespace Core::Lua
