#include <memory>

#include "assets/asset_manager.hpp"
#include "assets/resources_manager.hpp"
#include "luabind/class_builder.hpp"
#include "script_api/script_api.hpp"

namespace Core::Lua {

namespace {

// The base's New makes a manager of its own, as the derived class's does.
std::shared_ptr<FS::ResourcesManager> NewResourcesManager() {
    return std::make_shared<FS::ResourcesManager>();
}

}  // namespace

void BindContentApi(LuaBind::LuaState& state) {
    using FS::ResourcesManager;
    using LuaBind::ClassBuilder;
    ClassBuilder<Singleton<ResourcesManager>>(state, "Core", "Singleton_Core_FS_ResourcesManager")
        .Function<&Singleton<ResourcesManager>::GetInstance>("GetInstance")
        .Property<&Singleton<ResourcesManager>::Instance>("Instance")
        .Function<&NewResourcesManager>("New");
    // New makes a manager of its own; the shared one is Instance.
    ClassBuilder<ResourcesManager>(state, "Core.FS", "ResourcesManager")
        .Base<Singleton<ResourcesManager>>()
        .Constructor<>()
        .Method<&ResourcesManager::Get>("Get")
        .Params("pkgName");
    // Handed back to the host only; no members of its own.
    ClassBuilder<FS::AssetManager>(state, "Core.FS", "AssetManager");
}

}  // namespace Core::Lua
