/*
 * Exposes ResourcesManager to Lua: scripts reach the instance through the singleton's GetInstance
 * or Instance, then call Get on it.
 */
#include "assets/asset_manager.hpp"
#include "assets/resources_manager.hpp"
#include "lua/script_api.hpp"
#include "luabind/class_builder.hpp"

namespace Core::Lua {

void BindContentApi(LuaBind::LuaState& state) {
    using FS::ResourcesManager;
    using LuaBind::ClassBuilder;
    ClassBuilder<Singleton<ResourcesManager>>(state, "Core", "Singleton_Core_FS_ResourcesManager")
        .Function<&Singleton<ResourcesManager>::GetInstance>("GetInstance")
        .Property<&Singleton<ResourcesManager>::Instance>("Instance");
    // The singleton class is bound above before it is named as the base here, so it is already
    // registered at this point.
    ClassBuilder<ResourcesManager>(state, "Core.FS", "ResourcesManager")
        .Base<Singleton<ResourcesManager>>()
        .Method<&ResourcesManager::Get>("Get");
    // Handed back to the host only; no members of its own.
    ClassBuilder<FS::AssetManager>(state, "Core.FS", "AssetManager");
}

}  // namespace Core::Lua
