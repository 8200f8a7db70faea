#include <optional>
#include <string>
#include <string_view>

#include "base/exceptions.hpp"
#include "core/engine_util.hpp"
#include "engine/material.hpp"
#include "lua/lua_helper.hpp"
#include "lua/lua_http_util.hpp"
#include "luabind/api_record.hpp"
#include "luabind/class_builder.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/thunks.hpp"
#include "script_api/script_api.hpp"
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

// A string argument that may be nil. The functions below give nil the meaning their rules give null.
using Text = std::optional<std::string_view>;

void SetUserId(Text uId) {
    UserLocalStorage::SetUserId(uId.value_or(""));  // nil clears, as the empty id does
}
void SetLocalDataText(Text text) {
    PreferenceKeysUtil::SetLocalDataText(text.value_or(""));  // nil does nothing, as the empty text does
}

// EncryptString(plainText [, password]): without a password, the default one (a setting). A nil text
// encrypts the empty text; a password given as nil is an error, not a silent fall back to the default.
std::string EncryptWithDefault(Text plainText) {
    return AesUtil::EncryptString(plainText.value_or(""));
}
std::string EncryptWith(Text plainText, Text password) {
    if (!password) throw Engine::ArgumentNullException("password", "the password is nil");
    return AesUtil::EncryptString(plainText.value_or(""), *password);
}
std::string DecryptWithDefault(std::string_view cipherText) {
    return AesUtil::DecryptString(cipherText);
}
std::string DecryptWith(std::string_view cipherText, Text password) {
    if (!password) throw Engine::ArgumentNullException("password", "the password is nil");
    return AesUtil::DecryptString(cipherText, *password);
}

// nil and the empty text give the empty text.
std::string Base64ToHex(Text text) {
    return Base64Util::Base64ToHex(text.value_or(""));
}
std::string HexToBase64(Text text) {
    return Base64Util::HexToBase64(text.value_or(""));
}
std::string UrlEncode(Text text) {
    return UrlCoderUtil::Encode(text.value_or(""));
}
std::string UrlDecode(Text text) {
    return UrlCoderUtil::Decode(text.value_or(""));
}
// nil opens nothing, as the empty address does.
void OpenUrl(Text url) {
    EngineUtil::OpenUrl(std::string(url.value_or("")));
}

void BindStorage(LuaBind::LuaState& state) {
    Library(state, "Core", "LocalStorage")
        .Function<&LocalStorage::SetStorage>("SetStorage")
        .Params("storage")
        .Function<&LocalStorage::DeleteAll>("DeleteAll")
        .Function<&LocalStorage::DeleteKey>("DeleteKey")
        .Params("key")
        .Function<&LocalStorage::HasKey>("HasKey")
        .Params("key")
        .Function<&LocalStorage::GetBool>("GetBool")
        .Params("key, defaultValue")
        .Function<&LocalStorage::GetFloat>("GetFloat")
        .Params("key, defaultValue")
        .Function<&LocalStorage::GetInt>("GetInt")
        .Params("key, defaultValue")
        .Function<&LocalStorage::GetString>("GetString")
        .Params("key, defaultValue")
        .Function<&LocalStorage::SetBool>("SetBool")
        .Params("key, value")
        .Function<&LocalStorage::SetFloat>("SetFloat")
        .Params("key, value")
        .Function<&LocalStorage::SetInt>("SetInt")
        .Params("key, value")
        .Function<&LocalStorage::SetString>("SetString")
        .Params("key, value");
    ClassBuilder<UserLocalStorage>(state, "Core", "UserLocalStorage")
        .Constructor<>()
        .Function<&SetUserId>("SetUserId")
        .Params("uId")
        .Function<&UserLocalStorage::DeleteKey>("DeleteKey")
        .Params("key")
        .Function<&UserLocalStorage::HasKey>("HasKey")
        .Params("key")
        .Function<&UserLocalStorage::GetBool>("GetBool")
        .Params("key, defaultValue")
        .Function<&UserLocalStorage::GetFloat>("GetFloat")
        .Params("key, defaultValue")
        .Function<&UserLocalStorage::GetInt>("GetInt")
        .Params("key, defaultValue")
        .Function<&UserLocalStorage::GetString>("GetString")
        .Params("key, defaultValue")
        .Function<&UserLocalStorage::SetBool>("SetBool")
        .Params("key, value")
        .Function<&UserLocalStorage::SetFloat>("SetFloat")
        .Params("key, value")
        .Function<&UserLocalStorage::SetInt>("SetInt")
        .Params("key, value")
        .Function<&UserLocalStorage::SetString>("SetString")
        .Params("key, value");
    ClassBuilder<PreferenceKeysUtil>(state, "Core", "PreferenceKeysUtil")
        .Constructor<>()
        .Function<&PreferenceKeysUtil::GetLocalData>("GetLocalData")
        .Function<&PreferenceKeysUtil::GetLocalDataText>("GetLocalDataText")
        .Function<&SetLocalDataText>("SetLocalDataText")
        .Params("text");
    // One entry of the local data: GetLocalData's list holds these.
    using ItemInfo = PreferenceKeysUtil::ItemInfo;
    ClassBuilder<ItemInfo>(state, "Core.PreferenceKeysUtil", "ItemInfo")
        .Constructor<>()
        .Property<&ItemInfo::type, &ItemInfo::type>("type")
        .Property<&ItemInfo::key, &ItemInfo::key>("key")
        .Property<&ItemInfo::value, &ItemInfo::value>("value");
}

void BindCodecs(LuaBind::LuaState& state) {
    Library(state, "Core", "Sha1Util").Function<&Sha1Util::Compute>("Compute").Params("str");
    ClassBuilder<AesUtil>(state, "Core", "AesUtil")
        .Constructor<>()
        .Overloads<&EncryptWithDefault, &EncryptWith>("EncryptString")
        .Params("plainText, password")
        .Overloads<&DecryptWithDefault, &DecryptWith>("DecryptString")
        .Params("cipherText, password");
    ClassBuilder<Sha256Util>(state, "Core", "Sha256Util")
        .Constructor<>()
        .Function<&Sha256Util::Compute>("Compute")
        .Params("text");
    ClassBuilder<UrlCoderUtil>(state, "Core", "UrlCoderUtil")
        .Constructor<>()
        .Function<&UrlEncode>("Encode")
        .Params("value")
        .Function<&UrlDecode>("Decode")
        .Params("value");
    ClassBuilder<Base64Util>(state, "Core", "Base64Util")
        .Constructor<>()
        .Function<&Base64ToHex>("Base64ToHex")
        .Params("base64String")
        .Function<&HexToBase64>("HexToBase64")
        .Params("hexString");
}

void BindEngineUtil(LuaBind::LuaState& state) {
    Library(state, "Core", "EngineUtil")
        .Function<&EngineUtil::SetActiveScene>("SetActiveScene")
        .Params("sceneName")
        .Function<&EngineUtil::GetRuntimePlatform>("GetRuntimePlatform")
        .Function<&EngineUtil::UpdateEnvironment>("UpdateEnvironment")
        .Function<&EngineUtil::Quit>("Quit")
        .Function<&EngineUtil::SetCopyText>("SetCopyText")
        .Params("text")
        .Function<&EngineUtil::GetCopyText>("GetCopyText")
        .Function<&EngineUtil::GetProductName>("GetProductName")
        .Function<&OpenUrl>("OpenUrl")
        .Params("url")
        .Function<&EngineUtil::GetIdentifier>("GetIdentifier")
        .Property<&EngineUtil::isEditor>("isEditor")
        .Property<&EngineUtil::isDebugBuild>("isDebugBuild")
        .Property<static_cast<Engine::Material* (*)()>(&EngineUtil::SkyBoxMaterial),
                  static_cast<void (*)(Engine::Material*)>(&EngineUtil::SkyBoxMaterial)>("SkyBoxMaterial");
}

void BindHttp(LuaBind::LuaState& state) {
    ClassBuilder<LuaHttpUtil>(state, "Core", "LuaHttpUtil")
        .Constructor<>()
        .Doc(
            "HTTP requests with a completion callback; a failed request is sent once more before it is "
            "reported.")
        .Function<&LuaHttpUtil::Get>("Get")
        .Params("url, func: fun(ok: boolean, text: string, url: string), self")
        .Doc(
            "GET `url`; the callback gets ok = true and the body, or ok = false and the error "
            "(\"HTTP/1.1 404 Not Found\", a network error), then the url.")
        .Function<&LuaHttpUtil::Post>("Post")
        .Params("url, text, func: fun(ok: boolean, text: string, url: string), self")
        .Doc("POST `text` to `url`; the callback as for Get.");
    // Core.HttpCompletedAction(func [, self]) is a function that makes the completion callback, which
    // scripts hand back to the host: the class gives the callback values their metatable, then the
    // function takes the class table's place in the module.
    ClassBuilder<HttpCompletedAction>(state, "Core", "HttpCompletedAction");
    lua_State* L = state.L();
    LuaBind::PushModule(L, "Core");
    lua_pushstring(L, "Core.HttpCompletedAction");
    lua_pushcclosure(L, LuaBind::CallbackMakerThunk<HttpCompletedAction>, 1);
    lua_setfield(L, -2, "HttpCompletedAction");
    lua_pop(L, 1);
    if (LuaBind::Api::Recording()) {
        LuaBind::Api::AddModuleFunction("Core", "HttpCompletedAction",
                                        {{LuaBind::Api::NameFn<LuaBind::LuaFunction>(),
                                          LuaBind::Api::NameFn<std::optional<LuaBind::LuaTable>>()},
                                         LuaBind::Api::NameFn<HttpCompletedAction>(),
                                         1,
                                         {"func", "self"}});
    }
}

}  // namespace

void BindCoreApi(LuaBind::LuaState& state) {
    BindStorage(state);
    BindCodecs(state);
    BindEngineUtil(state);
    BindHttp(state);
}

}  // namespace Core::Lua
