#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace LuaBind {

class LuaState;

// The LuaLS reference ("---@meta" files) of everything registered in `state`: what the registrations
// recorded (Api::StartRecording before they ran), plus every member found in the state's tables that no
// registration described (as an untyped function or field), so nothing registered is left out. One file
// per module ("Core.Net.lua"), and "LuaBind.lua" with the event objects, the runtime script's globals
// and the delegate shapes. File name -> text; the same registrations give the same bytes.
std::map<std::string, std::string> GenerateLuaLSStubs(LuaState& state);

// Writes them into `dir` (created), removing generated files of modules that are gone. Returns the
// number of files written.
int WriteLuaLSStubs(LuaState& state, const std::filesystem::path& dir);

}  // namespace LuaBind
