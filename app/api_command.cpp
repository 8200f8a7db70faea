/*
 * Adds the "api" subcommand and runs it: Api binds the Lua API into a fresh state while recording
 * is on, then writes the stubs to the folder the option stored. Exceptions become one error line
 * and exit code 1.
 */
#include "api_command.hpp"

#include <cstdio>
#include <exception>

#include "lua/lua_manager.hpp"
#include "luabind/api_record.hpp"
#include "luabind/api_stubs.hpp"
#include "luabind/state.hpp"
#include "script_api/script_api.hpp"

namespace App {

CLI::App* AddApiCommand(CLI::App& app, ApiArguments& args) {
    CLI::App* api =
        app.add_subcommand("api", "Write the Lua API reference, generated from the host's registrations");
    api->add_option(
           "--luals", args.luals,
           "Folder for LuaLS stubs (---@meta files, one per module), for editors and language servers")
        ->required();
    return api;
}

int Api(const ApiArguments& args) {
    try {
        // The same registrations as the game's state, recorded; no content and no game script is needed.
        LuaBind::Api::StartRecording();
        // Recording is already on when the state is created; BindApi must finish before the stubs
        // are written, as they describe what it registered.
        LuaBind::LuaState state;
        Core::Lua::BindApi(state);
        const int files = LuaBind::WriteLuaLSStubs(state, args.luals);
        std::printf("Wrote %d LuaLS stub files to %s\n", files, args.luals.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune api: error: %s\n", e.what());
        return 1;
    }
}

}  // namespace App
