/*
 * Registers the host's storage, codec, engine and HTTP helpers in the Lua module Core. BindCoreApi
 * is the entry point and runs the four private binders in turn on the same Lua state. The builders
 * chain one call per member, pairing a C++ function given as a template argument with the name
 * scripts use. BindHttp also edits the module table through the raw Lua API, and leaves the stack
 * at the height it found.
 */
#include <string>

#include "core/engine_util.hpp"
#include "engine/material.hpp"
#include "lua/lua_helper.hpp"
#include "lua/lua_http_util.hpp"
#include "lua/script_api.hpp"
#include "luabind/class_builder.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/thunks.hpp"
#include "storage/aes_util.hpp"
#include "storage/base64_util.hpp"
#include "storage/local_storage.hpp"
#include "storage/preference_keys_util.hpp"
#include "storage/sha1_util.hpp"
#include "storage/sha256_util.hpp"
#include "storage/url_coder_util.hpp"
#include "storage/user_local_storage.hpp"

namespace Core::Lua {

namespace {

using LuaBind::ClassBuilder;
using LuaBind::Library;

// LocalStorage goes in as a Library, with no constructor, while the two classes after it go
// through ClassBuilder with an empty Constructor, so scripts can also create them without
// arguments.
void BindStorage(LuaBind::LuaState& state) {
    Library(state, "Core", "LocalStorage")
        .Function<&LocalStorage::SetStorage>("SetStorage")
        .Function<&LocalStorage::DeleteAll>("DeleteAll")
        .Function<&LocalStorage::DeleteKey>("DeleteKey")
        .Function<&LocalStorage::HasKey>("HasKey")
        .Function<&LocalStorage::GetBool>("GetBool")
        .Function<&LocalStorage::GetFloat>("GetFloat")
        .Function<&LocalStorage::GetInt>("GetInt")
        .Function<&LocalStorage::GetString>("GetString")
        .Function<&LocalStorage::SetBool>("SetBool")
        .Function<&LocalStorage::SetFloat>("SetFloat")
        .Function<&LocalStorage::SetInt>("SetInt")
        .Function<&LocalStorage::SetString>("SetString");
    // The key functions carry the same script names as those of LocalStorage; SetUserId stands
    // where SetStorage does there, and DeleteAll has no counterpart here.
    ClassBuilder<UserLocalStorage>(state, "Core", "UserLocalStorage")
        .Constructor<>()
        .Function<&UserLocalStorage::SetUserId>("SetUserId")
        .Function<&UserLocalStorage::DeleteKey>("DeleteKey")
        .Function<&UserLocalStorage::HasKey>("HasKey")
        .Function<&UserLocalStorage::GetBool>("GetBool")
        .Function<&UserLocalStorage::GetFloat>("GetFloat")
        .Function<&UserLocalStorage::GetInt>("GetInt")
        .Function<&UserLocalStorage::GetString>("GetString")
        .Function<&UserLocalStorage::SetBool>("SetBool")
        .Function<&UserLocalStorage::SetFloat>("SetFloat")
        .Function<&UserLocalStorage::SetInt>("SetInt")
        .Function<&UserLocalStorage::SetString>("SetString");
    ClassBuilder<PreferenceKeysUtil>(state, "Core", "PreferenceKeysUtil")
        .Constructor<>()
        .Function<&PreferenceKeysUtil::GetLocalData>("GetLocalData")
        .Function<&PreferenceKeysUtil::GetLocalDataText>("GetLocalDataText")
        .Function<&PreferenceKeysUtil::SetLocalDataText>("SetLocalDataText");
}

void BindCodecs(LuaBind::LuaState& state) {
    Library(state, "Core", "Sha1Util").Function<&Sha1Util::Compute>("Compute");
    // A template argument must name one exact function, so the casts select the overload that
    // takes two string views and returns a string.
    ClassBuilder<AesUtil>(state, "Core", "AesUtil")
        .Constructor<>()
        .Function<static_cast<std::string (*)(std::string_view, std::string_view)>(&AesUtil::EncryptString)>(
            "EncryptString")
        .Function<static_cast<std::string (*)(std::string_view, std::string_view)>(&AesUtil::DecryptString)>(
            "DecryptString");
    ClassBuilder<Sha256Util>(state, "Core", "Sha256Util")
        .Constructor<>()
        .Function<&Sha256Util::Compute>("Compute");
    ClassBuilder<UrlCoderUtil>(state, "Core", "UrlCoderUtil")
        .Constructor<>()
        .Function<&UrlCoderUtil::Encode>("Encode")
        .Function<&UrlCoderUtil::Decode>("Decode");
    ClassBuilder<Base64Util>(state, "Core", "Base64Util")
        .Constructor<>()
        .Function<&Base64Util::Base64ToHex>("Base64ToHex")
        .Function<&Base64Util::HexToBase64>("HexToBase64");
}

void BindEngineUtil(LuaBind::LuaState& state) {
    // isEditor and isDebugBuild are given one function each, for reading. SkyBoxMaterial is given
    // two that share a name, so the casts tell them apart: the one without parameters returns the
    // material, the one taking a material pointer sets it.
    Library(state, "Core", "EngineUtil")
        .Function<&EngineUtil::SetActiveScene>("SetActiveScene")
        .Function<&EngineUtil::GetRuntimePlatform>("GetRuntimePlatform")
        .Function<&EngineUtil::UpdateEnvironment>("UpdateEnvironment")
        .Function<&EngineUtil::Quit>("Quit")
        .Function<&EngineUtil::SetCopyText>("SetCopyText")
        .Function<&EngineUtil::GetCopyText>("GetCopyText")
        .Function<&EngineUtil::GetProductName>("GetProductName")
        .Function<&EngineUtil::OpenUrl>("OpenUrl")
        .Function<&EngineUtil::GetIdentifier>("GetIdentifier")
        .Property<&EngineUtil::isEditor>("isEditor")
        .Property<&EngineUtil::isDebugBuild>("isDebugBuild")
        .Property<static_cast<Engine::Material* (*)()>(&EngineUtil::SkyBoxMaterial),
                  static_cast<void (*)(Engine::Material*)>(&EngineUtil::SkyBoxMaterial)>("SkyBoxMaterial");
}

void BindHttp(LuaBind::LuaState& state) {
    ClassBuilder<LuaHttpUtil>(state, "Core", "LuaHttpUtil")
        .Constructor<>()
        .Function<&LuaHttpUtil::Get>("Get")
        .Function<&LuaHttpUtil::Post>("Post");
    // Core.HttpCompletedAction(func [, self]) is a function that makes the completion callback, which
    // scripts hand back to the host: the class gives the callback values their metatable, then the
    // function takes the class table's place in the module.
    ClassBuilder<HttpCompletedAction>(state, "Core", "HttpCompletedAction");
    // This must follow the class binding, which fills the same field of the module: run earlier,
    // the function would be overwritten by the class table.
    lua_State* L = state.L();
    LuaBind::PushModule(L, "Core");
    lua_pushstring(L, "Core.HttpCompletedAction");
    // Pops the name and keeps it as the closure's single upvalue, which leaves the module at -2
    // and the function on top for lua_setfield, which pops the function.
    lua_pushcclosure(L, LuaBind::CallbackMakerThunk<HttpCompletedAction>, 1);
    lua_setfield(L, -2, "HttpCompletedAction");
    // Drops the module table, so the stack is as it was before PushModule.
    lua_pop(L, 1);
}

}  // namespace

void BindCoreApi(LuaBind::LuaState& state) {
    BindStorage(state);
    BindCodecs(state);
    BindEngineUtil(state);
    BindHttp(state);
}

}  // namespace Core::Lua
