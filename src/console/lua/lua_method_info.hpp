#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "console/method_descriptor.hpp"
#include "luabind/call.hpp"

namespace Core {

// One parameter of a Lua-defined command.
class LuaParameterInfo : public Log::ParameterDescriptor {
  public:
    // How a script declares a parameter: {"name": ..., "type": ...}.
    struct BinderInfo {
        std::string name;
        std::string type;
        friend bool operator==(const BinderInfo&, const BinderInfo&) = default;
        // (hash(name) x 397) ^ hash(type), 32-bit.
        std::int32_t Hash() const noexcept;
    };

    LuaParameterInfo(std::string parameterName, Log::Type parameterType)
        : ParameterDescriptor(std::move(parameterName), parameterType) {}
};

// A console handler backed by a Lua function, with an optional self table passed first. Two are the
// same handler when they hold the same function and the same table (or both none); the declared
// parameters play no part.
class LuaMethodInfo : public Log::MethodDescriptor {
  public:
    static constexpr int STATIC_ATTRIBUTES = 16;
    static constexpr int INSTANCE_ATTRIBUTES = 6;

    LuaMethodInfo(LuaBind::LuaFunction luaFunction, LuaBind::LuaTable luaTable);

    const LuaBind::LuaFunction& LuaFunction() const noexcept { return luaFunction; }
    const LuaBind::LuaTable& LuaTable() const noexcept { return luaTable; }
    int Attributes() const noexcept { return attributes; }
    void RegisterParameter(std::string name, Log::Type parameterType);

    std::vector<Log::ParameterDescriptor> GetParameters() const override;
    bool IsStatic() const override { return luaTable.IsEmpty(); }
    // Calls the function in protected mode (self first when set), each argument converted to its Lua
    // form; results are discarded. A Lua error leaves as LuaScriptException with its traceback, and the
    // stack is as it was before the call.
    void Invoke(const Log::Instance& target, std::span<const Log::Value> arguments) const override;
    bool Equals(const Log::MethodDescriptor& other) const override;
    std::size_t Hash() const override;
    std::string ToString() const override;

  private:
    LuaBind::LuaFunction luaFunction;
    LuaBind::LuaTable luaTable;
    std::vector<LuaParameterInfo> parameters;
    int attributes;
};

// The instance a Lua command runs on: its self table.
Log::Instance LuaTableInstance(const LuaBind::LuaTable& table);

// Pushes a console value as the script sees it: numbers, texts and booleans as Lua values, none as
// nil, engine values in their script form, arrays and lists as sequences.
void PushConsoleValue(lua_State* L, const Log::Value& value);

}  // namespace Core
