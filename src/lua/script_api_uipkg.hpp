#pragma once

namespace LuaBind {
class LuaState;
}

namespace Core::Lua {

// The UI package system's own types (module "UIPkg"): objects, the root view, controllers, events,
// tweens, the package functions, its settings and its callback delegate types.
void BindUIPkgTypes(LuaBind::LuaState& state);

}  // namespace Core::Lua
