/*
 * Turns a console word into a sampler action and a reply: the registered handler finds the Lua
 * state, passes it to RunProfileCommand and prints the returned text in the console's log window.
 */
#include "host/profile_command.hpp"

#include <fmt/format.h>

#include "console/controller/console.hpp"
#include "console/controller/console_controller.hpp"
#include "lua/lua_manager.hpp"
#include "luabind/lua_sampler.hpp"

namespace Core {

std::string RunProfileCommand(const std::string& action, lua_State* L) {
    if (action == "start") {
        if (!L) return "profile start: the game has no Lua state to sample";
        if (!LuaBind::LuaSampler::Start(L))
            return "profile start: the Lua sampler is already running; `profile stop` prints its table";
        return "Lua sampler started: `profile stop` prints the functions that took the time";
    }
    if (action == "stop") {
        if (!LuaBind::LuaSampler::Running())
            return "profile stop: the Lua sampler is not running; `profile start` starts it";
        return LuaBind::LuaSampler::Format(LuaBind::LuaSampler::Stop());
    }
    // Matching is exact, so "Start" or an empty action ends here and is echoed back.
    return fmt::format("profile: give start or stop, not \"{}\"", action);
}

void AddProfileCommand() {
#if KESTRUNE_DEVELOPMENT
    Console::AddCommand(
        "profile", "start or stop the Lua sampler; stop prints the 20 functions with the most samples",
        [](std::string action) {
            Lua::LuaManager* manager = Lua::LuaManager::Registered();
            // No manager and no state both become a null L, which start reports and stop ignores.
            LuaBind::LuaState* state = manager ? manager->LuaState() : nullptr;
            const std::string text = RunProfileCommand(action, state ? state->L() : nullptr);
            // The action has already taken effect; without a controller only its reply is lost.
            if (Log::ConsoleController* controller = Console::Controller())
                controller->GetLogWindow().SystemPrint(text);
        },
        std::vector<std::string>{"action"});
#endif
}

}  // namespace Core
