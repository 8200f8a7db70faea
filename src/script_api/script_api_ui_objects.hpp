#pragma once

namespace LuaBind {
class LuaState;
}

namespace Core::Lua {

// The UI package system's own types (module "UIPkg"): objects, the root view, controllers, events,
// tweens, the package functions, its settings and its callback delegate types.
void BindUIPkgTypes(LuaBind::LuaState& state);

// The reference's type of a member that hands out package objects: each is made as its own class
// (a component, a button, a text...), whose members the union lets an editor offer.
inline constexpr const char* kAnyUIObject =
    "UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText|UIPkg.UIRichText|UIPkg.UITextInput|"
    "UIPkg.UIImage|UIPkg.UILoader|UIPkg.UIGraph|UIPkg.UIList|UIPkg.UIProgressBar|UIPkg.UISlider|"
    "UIPkg.UIGroup|UIPkg.UIRoot";

}  // namespace Core::Lua
