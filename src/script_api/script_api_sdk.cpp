/*
 * Publishes the SDK manager and the advertising manager to Lua as classes of module Core.SDK. Each
 * manager's singleton base is registered first, in module Core, and the manager's class then names
 * that base, which is how scripts come by GetInstance, Instance, RegisterSelf and Dispose.
 */
#include "core/component_singleton.hpp"
#include "luabind/class_builder.hpp"
#include "script_api/script_api.hpp"
#include "sdk/ad_manager.hpp"
#include "sdk/sdk_manager.hpp"

namespace Core::Lua {

namespace {

// The component-singleton base of T as a class of its own ("ComponentSingleton_Core_SDK_SDKManager"),
// with the engine component's members (node, name) below it.
template <typename T>
void BindComponentSingleton(LuaBind::LuaState& state, const char* name) {
    using Base = ComponentSingleton<T>;
    // The builder's type depends on T, so the chained calls need the `template` keyword for the
    // compiler to read `<` as the start of template arguments.
    LuaBind::ClassBuilder<Base>(state, "Core", name)
        .template Base<Engine::Component>()
        .template Function<&Base::GetInstance>("GetInstance")
        .template Property<&Base::Instance>("Instance")
        .template Method<&Base::RegisterSelf>("RegisterSelf")
        .template Method<&Base::Dispose>("Dispose");
}

}  // namespace

void BindSdkApi(LuaBind::LuaState& state) {
    using LuaBind::ClassBuilder;
    using SDK::ADManager;
    using SDK::SDKManager;
    // Each ComponentSingleton<T> is a separate C++ type, so each needs its own script name.
    BindComponentSingleton<SDKManager>(state, "ComponentSingleton_Core_SDK_SDKManager");
    BindComponentSingleton<ADManager>(state, "ComponentSingleton_Core_SDK_ADManager");
    ClassBuilder<SDKManager>(state, "Core.SDK", "SDKManager")
        .Base<ComponentSingleton<SDKManager>>()
        .Method<&SDKManager::Login>("Login")
        .Method<&SDKManager::InitSDK>("InitSDK")
        .Method<&SDKManager::StopAnti>("StopAnti")
        .Method<&SDKManager::GetRemoteInfo>("GetRemoteInfo")
        .Params("getByNet")
        .Method<&SDKManager::GetUserId>("GetUserId");
    // Params describes the method just before it: "id" belongs to SetOAId.
    ClassBuilder<ADManager>(state, "Core.SDK", "ADManager")
        .Base<ComponentSingleton<ADManager>>()
        .Method<&ADManager::Initial>("Initial")
        .Method<&ADManager::SetOAId>("SetOAId")
        .Params("id")
        .Method<&ADManager::LoadAdVideo>("LoadAdVideo")
        .Params("rewardName, rewardCount")
        .Method<&ADManager::OnRewardVerify>("OnRewardVerify")
        .Params("rewardVerify, rewardAmount, rewardName, code, msg");
}

}  // namespace Core::Lua
