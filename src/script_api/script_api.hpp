#pragma once

namespace LuaBind {
class LuaState;
}

namespace Core::Lua {

// Everything a game's Lua state is given: the engine's value types, the host classes under their module
// paths and the delegate types. The Lua manager binds its state with this (set by the start-up).
void BindApi(LuaBind::LuaState& state);

// Registers the host classes that scripts reach, under their module paths.
void BindScriptApi(LuaBind::LuaState& state);

// The parts, one per subsystem.
void BindCoreApi(LuaBind::LuaState& state);       // Core: storage, codecs, engine utilities, HTTP
void BindEngineApi(LuaBind::LuaState& state);     // Engine: input, screen, nodes, assets, bundles, scenes
void BindContentApi(LuaBind::LuaState& state);    // Core.FS
void BindNetApi(LuaBind::LuaState& state);        // Core.Net
void BindSdkApi(LuaBind::LuaState& state);        // Core.SDK
void BindSoundApi(LuaBind::LuaState& state);      // Core.Sound
void BindUIPackageApi(LuaBind::LuaState& state);  // Core.UIPackage and the UI package system's types
void BindConsoleApi(LuaBind::LuaState& state);    // Core.Console, Core.LuaConsole

}  // namespace Core::Lua
