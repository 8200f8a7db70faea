/*
 * Publishes the package manager and the package loader to Lua in module Core.UIPackage, on top of
 * the UIPkg types. Scripts get the manager through its singleton base and create loaders with New.
 */
#include "assets/uipackage_manager.hpp"
#include "core/component_singleton.hpp"
#include "engine/node.hpp"
#include "luabind/class_builder.hpp"
#include "luastack/stack_check.hpp"
#include "script_api/script_api.hpp"
#include "script_api/script_api_ui_objects.hpp"

namespace Core::Lua {

namespace {

using UIPackage::UIPackageLoader;
using UIPackage::UIPackageManager;

// UIPackageLoader.New(): a loader on a node of its own, like every loader the packages create.
int NewLoader(lua_State* L) {
    // A raw Lua function: it works on the Lua stack itself, and the 1 it returns is the number of
    // results left there.
    return LuaBind::Guard(L, 0, [L] {
        Engine::Node* node = Engine::Node::Create("UIPackageLoader");
        // Pushed as a pointer to the base class UILoader, which UIPkg has registered.
        LuaBind::Stack<UIPkg::UILoader*>::Push(L, node->AddComponent<UIPackageLoader>());
        return 1;
    });
}

}  // namespace

void BindUIPackageApi(LuaBind::LuaState& state) {
    using LuaBind::ClassBuilder;
    // Must come first: UIPackageLoader below names UIPkg::UILoader as its base.
    BindUIPkgTypes(state);
    using Base = ComponentSingleton<UIPackageManager>;
    ClassBuilder<Base>(state, "Core", "ComponentSingleton_Core_UIPackage_UIPackageManager")
        .Function<&Base::GetInstance>("GetInstance")
        .Property<&Base::Instance>("Instance")
        .Method<&Base::RegisterSelf>("RegisterSelf")
        .Method<&Base::Dispose>("Dispose");
    // For LoadPackage("Main") the file is "Main_fui.bytes"; scripts pass the name without the
    // suffix.
    ClassBuilder<UIPackageManager>(state, "Core.UIPackage", "UIPackageManager")
        .Base<Base>()
        .Method<&UIPackageManager::LoadPackage>("LoadPackage")
        .Params("pkgName")
        .Doc("Adds the package \"<pkgName>_fui.bytes\" of the \"UI\" group (once).")
        .Method<&UIPackageManager::RegisterFont>("RegisterFont")
        .Params("fontPath")
        .Method<&UIPackageManager::CreateObject>("CreateObject")
        .Params("pkgName, compName")
        .Returns(kAnyUIObject)
        .Doc("Loads the package, then makes its component `compName`; nil when it has none.");
    ClassBuilder<UIPackageLoader>(state, "Core.UIPackage", "UIPackageLoader")
        .Base<UIPkg::UILoader>()
        .RawFunction("New", LuaStack::Checked<NewLoader>);
}

}  // namespace Core::Lua
