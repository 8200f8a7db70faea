/*
 * Lets a Lua function serve as a console command handler. Invoke passes the self table first if
 * there is one, then turns each console value into a Lua value through PushConsoleValue and hands
 * it to the call. Equality and hash rest on the function and table alone, so a descriptor built
 * anew from the same pair matches the one already registered.
 */
#include "console/lua/lua_method_info.hpp"

#include <typeinfo>
#include <variant>

#include "base/utf8.hpp"
#include "luabind/stack.hpp"

namespace Core {

namespace {

std::int32_t TextHash(const std::string& text) {
    // The bytes are read as unsigned and the product wraps in 32 bits, so the result does not
    // depend on whether plain char is signed.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return static_cast<std::int32_t>(h);
}

// A self table as a handler's instance: the same table is the same instance.
class LuaTableHolder : public Log::InstanceHolder {
  public:
    explicit LuaTableHolder(LuaBind::LuaTable table) : table(std::move(table)) {}
    void* Get() const override { return const_cast<void*>(table.Identity()); }
    const std::type_info& StaticType() const override { return typeid(LuaBind::LuaTable); }
    bool Equals(const Log::InstanceHolder& other) const override {
        // A holder of another kind, such as one for a native object, fails the cast and compares
        // unequal.
        auto* o = dynamic_cast<const LuaTableHolder*>(&other);
        return o && o->table == table;
    }
    std::size_t Hash() const override { return table.Hash(); }

  private:
    LuaBind::LuaTable table;
};

}  // namespace

std::int32_t LuaParameterInfo::BinderInfo::Hash() const noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TextHash(name)) * 397u ^
                                     static_cast<std::uint32_t>(TextHash(type)));
}

Log::Instance LuaTableInstance(const LuaBind::LuaTable& table) {
    if (table.IsEmpty()) return {};
    return Log::Instance(std::make_shared<LuaTableHolder>(table));
}

// The `luaTable` parameter is already moved from when `attributes` is set, hence `this->luaTable`.
// This relies on the member `luaTable` being declared before `attributes`.
LuaMethodInfo::LuaMethodInfo(LuaBind::LuaFunction luaFunction, LuaBind::LuaTable luaTable)
    : luaFunction(std::move(luaFunction)),
      luaTable(std::move(luaTable)),
      attributes(this->luaTable.IsEmpty() ? STATIC_ATTRIBUTES : INSTANCE_ATTRIBUTES) {}

void LuaMethodInfo::RegisterParameter(std::string name, Log::Type parameterType) {
    parameters.emplace_back(std::move(name), parameterType);
}

std::vector<Log::ParameterDescriptor> LuaMethodInfo::GetParameters() const {
    // Copies only the base part of each element; LuaParameterInfo adds no fields, so nothing is
    // lost.
    return {parameters.begin(), parameters.end()};
}

void PushConsoleValue(lua_State* L, const Log::Value& value) {
    // Each nested list reserves slots again, because the tables of the outer levels stay on the
    // stack while their elements are built.
    lua_checkstack(L, 4);
    std::visit(
        [L](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                lua_pushnil(L);
            } else if constexpr (std::is_same_v<V, Log::Decimal>) {
                lua_pushnumber(L, v.ToDouble());
            } else if constexpr (std::is_same_v<V, char16_t>) {
                // char16_t and bool are arithmetic types too, so both are tested before the number
                // branch: u'A' reaches the script as the text "A", not as 65.
                std::string text = Engine::Utf8::Encode(std::u32string(1, static_cast<char32_t>(v)));
                lua_pushlstring(L, text.data(), text.size());
            } else if constexpr (std::is_same_v<V, std::vector<Log::Value>>) {
                lua_createtable(L, static_cast<int>(v.size()), 0);
                for (std::size_t k = 0; k < v.size(); ++k) {
                    PushConsoleValue(L, v[k]);
                    // Pops the element and stores it one place up, since Lua sequences start at 1:
                    // v[0] lands at index 1.
                    lua_rawseti(L, -2, static_cast<int>(k + 1));
                }
            } else if constexpr (std::is_same_v<V, bool>) {
                lua_pushboolean(L, v);
            } else if constexpr (std::is_arithmetic_v<V>) {
                lua_pushnumber(L, static_cast<lua_Number>(v));
            } else {
                LuaBind::Push(L, v);
            }
        },
        value.GetPayload());
}

void LuaMethodInfo::Invoke(const Log::Instance&, std::span<const Log::Value> arguments) const {
    LuaBind::FunctionCall call(luaFunction);
    if (!luaTable.IsEmpty()) call.PushRef(luaTable);
    for (const Log::Value& argument : arguments) {
        // Built on the stack, then handed to the call as a reference, so that tables nest.
        PushConsoleValue(call.L(), argument);
        LuaBind::LuaRef ref(call.L(), -1);
        lua_pop(call.L(), 1);
        // A none argument leaves an empty reference; pushing nil in its place keeps the later
        // arguments in position.
        if (ref.IsEmpty()) {
            call.Push(nullptr);
        } else {
            call.PushRef(ref);
        }
    }
    call.Invoke(0);
}

bool LuaMethodInfo::Equals(const Log::MethodDescriptor& other) const {
    if (this == &other) return true;
    auto* o = dynamic_cast<const LuaMethodInfo*>(&other);
    return o && o->luaFunction == luaFunction && o->luaTable == luaTable;
}

std::size_t LuaMethodInfo::Hash() const {
    return luaFunction.Hash() * 397u ^ luaTable.Hash();
}

std::string LuaMethodInfo::ToString() const {
    return luaTable.IsEmpty() ? "LuaFunction" : "LuaFunction(self)";
}

}  // namespace Core
