/*
 * Turns a script's function, optional self table and JSON parameter list into a handler in the
 * running console's registry, and takes it out again. Adding checks the function, then resolves
 * each declared type through the commander's parser, and reaches the registry only after every
 * entry has passed, so a failure part-way registers nothing. Removal builds a fresh descriptor
 * that equals the registered one, which works without the parameter list because equality ignores
 * it.
 */
#include "console/lua/lua_console.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "console/lua/lua_method_info.hpp"

namespace Core {

void LuaConsole::AddCommand(const std::string& command, const std::string& annotate,
                            LuaBind::LuaFunction luaFunction, LuaBind::LuaTable luaTable,
                            const std::optional<std::string>& jsonParameters) {
    Log::Commander* commander = GetCommand();
    if (!commander) return;
    if (luaFunction.IsEmpty())
        throw std::invalid_argument("LuaConsole.AddCommand: no function for command " + command);
    auto method = std::make_shared<LuaMethodInfo>(luaFunction, luaTable);
    if (jsonParameters && !jsonParameters->empty()) {
        nlohmann::json parameters;
        try {
            parameters = nlohmann::json::parse(*jsonParameters);
        } catch (const nlohmann::json::exception& e) {
            throw std::invalid_argument("LuaConsole.AddCommand " + command + ": parameters: " + e.what());
        }
        if (!parameters.is_array())
            throw std::invalid_argument("LuaConsole.AddCommand " + command +
                                        ": parameters are not a JSON array");
        std::size_t position = 0;
        for (const auto& entry : parameters) {
            // Counted from 1 and before the checks, so a bad second entry is reported as parameter
            // 2.
            ++position;
            LuaParameterInfo::BinderInfo binder;
            // The object test comes first because value() throws on any other kind of JSON; the
            // null default makes a missing key fail is_string().
            if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string() ||
                !entry.value("type", nlohmann::json()).is_string())
                throw std::invalid_argument("LuaConsole.AddCommand " + command + ": parameter " +
                                            std::to_string(position) + " needs a text \"name\" and \"type\"");
            binder.name = entry["name"].get<std::string>();
            binder.type = entry["type"].get<std::string>();
            Log::Type type = commander->Parser().GetParseType(binder.type);
            if (type.IsNone()) return;  // the parser has said which name it does not know
            method->RegisterParameter(binder.name, type);
        }
    }
    // The table goes in twice: inside the method, which passes it as self, and as the instance,
    // which takes part in comparing handlers.
    commander->AddMethod(command, annotate, method, LuaTableInstance(luaTable));
}

void LuaConsole::RemoveCommand(const std::string& command, LuaBind::LuaFunction luaFunction,
                               LuaBind::LuaTable luaTable) {
    Log::Commander* commander = GetCommand();
    if (!commander) return;
    commander->RemoveMethod(command, LuaMethodInfo(std::move(luaFunction), std::move(luaTable)));
}

}  // namespace Core
