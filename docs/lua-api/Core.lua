---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}

---@class Core.AesUtil
Core.AesUtil = {}

---@param cipherText string
---@return string
---@overload fun(cipherText: string, password?: string): string
function Core.AesUtil.DecryptString(cipherText) end

---@param plainText? string
---@return string
---@overload fun(plainText?: string, password?: string): string
function Core.AesUtil.EncryptString(plainText) end

---@return Core.AesUtil
function Core.AesUtil.New() end

---@class Core.Base64Util
Core.Base64Util = {}

---@param base64String? string
---@return string
function Core.Base64Util.Base64ToHex(base64String) end

---@param hexString? string
---@return string
function Core.Base64Util.HexToBase64(hexString) end

---@return Core.Base64Util
function Core.Base64Util.New() end

---@class Core.ComponentSingleton_Core_SDK_ADManager : Engine.Component
---@field Instance Core.SDK.ADManager static, read-only
Core.ComponentSingleton_Core_SDK_ADManager = {}

function Core.ComponentSingleton_Core_SDK_ADManager:Dispose() end

---@return Core.SDK.ADManager
function Core.ComponentSingleton_Core_SDK_ADManager.GetInstance() end

function Core.ComponentSingleton_Core_SDK_ADManager:RegisterSelf() end

---@class Core.ComponentSingleton_Core_SDK_SDKManager : Engine.Component
---@field Instance Core.SDK.SDKManager static, read-only
Core.ComponentSingleton_Core_SDK_SDKManager = {}

function Core.ComponentSingleton_Core_SDK_SDKManager:Dispose() end

---@return Core.SDK.SDKManager
function Core.ComponentSingleton_Core_SDK_SDKManager.GetInstance() end

function Core.ComponentSingleton_Core_SDK_SDKManager:RegisterSelf() end

---@class Core.ComponentSingleton_Core_Sound_SoundManager : Engine.Component
---@field Instance Core.Sound.SoundManager static, read-only
Core.ComponentSingleton_Core_Sound_SoundManager = {}

function Core.ComponentSingleton_Core_Sound_SoundManager:Dispose() end

---@return Core.Sound.SoundManager
function Core.ComponentSingleton_Core_Sound_SoundManager.GetInstance() end

function Core.ComponentSingleton_Core_Sound_SoundManager:RegisterSelf() end

---@class Core.ComponentSingleton_Core_UIPackage_UIPackageManager
---@field Instance Core.UIPackage.UIPackageManager static, read-only
Core.ComponentSingleton_Core_UIPackage_UIPackageManager = {}

function Core.ComponentSingleton_Core_UIPackage_UIPackageManager:Dispose() end

---@return Core.UIPackage.UIPackageManager
function Core.ComponentSingleton_Core_UIPackage_UIPackageManager.GetInstance() end

function Core.ComponentSingleton_Core_UIPackage_UIPackageManager:RegisterSelf() end

---@class Core.Console
---@field IsEnable boolean static, read-only
---@field SwitchEvent LuaBind.EventObject event; handlers: fun(value: boolean); raised with the new visibility whenever the console opens or closes
---@field Visible boolean static, read-only
Core.Console = {}

--- Adds the console command `command` (described by `annotate`) that calls func(self, ...).
---@param command string
---@param annotate string
---@param func? function
---@param self? table
function Core.Console.AddCommand(command, annotate, func, self) end

---@param info? Core.Log.ConsoleItemInfo
function Core.Console.AddCustomItem(info) end

---@param ... any
---@return any
function Core.Console.AddInstanceCommand(...) end

---@param ... any
---@return any
function Core.Console.AddInstanceCommands(...) end

---@param ... any
---@return any
function Core.Console.AddStaticCommand(...) end

---@param ... any
---@return any
function Core.Console.AddStaticCommands(...) end

--- Adds a function that fills the user page's "User Information" section.
---@param func? fun(map: Core.Log.InfoMap)
---@param self? table
function Core.Console.AddUserInfo(func, self) end

--- The developer console: commands, user information and custom sections.
---@return Core.Log.Commander
function Core.Console.GetCommand() end

---@return Core.Console
function Core.Console.New() end

---@param command string
---@param func? function
---@param self? table
function Core.Console.RemoveCommand(command, func, self) end

---@param ... any
---@return any
function Core.Console.RemoveInstanceCommand(...) end

---@param ... any
---@return any
function Core.Console.RemoveInstanceCommands(...) end

---@param ... any
---@return any
function Core.Console.RemoveStaticCommand(...) end

---@param ... any
---@return any
function Core.Console.RemoveStaticCommands(...) end

---@param func? function
---@param self? table
function Core.Console.RemoveUserInfo(func, self) end

function Core.Console.Shutdown() end

---@overload fun(jsonText: string, trigger?: any)
---@overload fun(jsonText?: any)
function Core.Console.Startup() end

---@class Core.EngineUtil
---@field SkyBoxMaterial Engine.Material static
---@field isDebugBuild boolean static, read-only
---@field isEditor boolean static, read-only
Core.EngineUtil = {}

---@return string
function Core.EngineUtil.GetCopyText() end

---@return string
function Core.EngineUtil.GetIdentifier() end

---@return string
function Core.EngineUtil.GetProductName() end

---@return string
function Core.EngineUtil.GetRuntimePlatform() end

---@param url? string
function Core.EngineUtil.OpenUrl(url) end

function Core.EngineUtil.Quit() end

---@param sceneName string
---@return boolean
function Core.EngineUtil.SetActiveScene(sceneName) end

---@param text string
function Core.EngineUtil.SetCopyText(text) end

function Core.EngineUtil.UpdateEnvironment() end

---@class Core.LocalStorage
Core.LocalStorage = {}

function Core.LocalStorage.DeleteAll() end

---@param key string
function Core.LocalStorage.DeleteKey(key) end

---@param key string
---@param defaultValue boolean
---@return boolean
function Core.LocalStorage.GetBool(key, defaultValue) end

---@param key string
---@param defaultValue number
---@return number
function Core.LocalStorage.GetFloat(key, defaultValue) end

---@param key string
---@param defaultValue integer
---@return integer
function Core.LocalStorage.GetInt(key, defaultValue) end

---@param key string
---@param defaultValue string
---@return string
function Core.LocalStorage.GetString(key, defaultValue) end

---@param key string
---@return boolean
function Core.LocalStorage.HasKey(key) end

---@param key string
---@param value boolean
function Core.LocalStorage.SetBool(key, value) end

---@param key string
---@param value number
function Core.LocalStorage.SetFloat(key, value) end

---@param key string
---@param value integer
function Core.LocalStorage.SetInt(key, value) end

---@param storage? any
function Core.LocalStorage.SetStorage(storage) end

---@param key string
---@param value string
function Core.LocalStorage.SetString(key, value) end

---@class Core.LuaConsole : Core.Console
Core.LuaConsole = {}

--- Adds a console command whose typed parameters `jsonParameters` gives as '[{"name":"count","type":"Int32"}]'.
---@param command string
---@param annotate string
---@param func? function
---@param self? table
---@param jsonParameters? string
function Core.LuaConsole.AddCommand(command, annotate, func, self, jsonParameters) end

---@return Core.LuaConsole
function Core.LuaConsole.New() end

---@param command string
---@param func? function
---@param self? table
function Core.LuaConsole.RemoveCommand(command, func, self) end

---@class Core.LuaHttpUtil
Core.LuaHttpUtil = {}

--- GET `url`; the callback gets ok = true and the body, or ok = false and the error ("HTTP/1.1 404 Not Found", a network error), then the url.
---@param url string
---@param func? fun(ok: boolean, text: string, url: string)
---@param self? table
function Core.LuaHttpUtil.Get(url, func, self) end

--- HTTP requests with a completion callback; a failed request is sent once more before it is reported.
---@return Core.LuaHttpUtil
function Core.LuaHttpUtil.New() end

--- POST `text` to `url`; the callback as for Get.
---@param url string
---@param text string
---@param func? fun(ok: boolean, text: string, url: string)
---@param self? table
function Core.LuaHttpUtil.Post(url, text, func, self) end

---@class Core.PreferenceKeysUtil
Core.PreferenceKeysUtil = {}

---@return Core.PreferenceKeysUtil.ItemInfo[]?
function Core.PreferenceKeysUtil.GetLocalData() end

---@return string
function Core.PreferenceKeysUtil.GetLocalDataText() end

---@return Core.PreferenceKeysUtil
function Core.PreferenceKeysUtil.New() end

---@param text? string
function Core.PreferenceKeysUtil.SetLocalDataText(text) end

---@class Core.Sha1Util
Core.Sha1Util = {}

---@param str string
---@return string
function Core.Sha1Util.Compute(str) end

---@class Core.Sha256Util
Core.Sha256Util = {}

---@param text string
---@return string
function Core.Sha256Util.Compute(text) end

---@return Core.Sha256Util
function Core.Sha256Util.New() end

---@class Core.Singleton_Core_FS_ResourcesManager
---@field Instance Core.FS.ResourcesManager static, read-only
Core.Singleton_Core_FS_ResourcesManager = {}

---@return Core.FS.ResourcesManager
function Core.Singleton_Core_FS_ResourcesManager.GetInstance() end

---@return Core.FS.ResourcesManager
function Core.Singleton_Core_FS_ResourcesManager.New() end

---@class Core.Singleton_Core_Net_RemoteManager
---@field Instance Core.Net.RemoteManager static, read-only
Core.Singleton_Core_Net_RemoteManager = {}

---@return Core.Net.RemoteManager
function Core.Singleton_Core_Net_RemoteManager.GetInstance() end

---@return Core.Net.RemoteManager
function Core.Singleton_Core_Net_RemoteManager.New() end

---@class Core.UrlCoderUtil
Core.UrlCoderUtil = {}

---@param value? string
---@return string
function Core.UrlCoderUtil.Decode(value) end

---@param value? string
---@return string
function Core.UrlCoderUtil.Encode(value) end

---@return Core.UrlCoderUtil
function Core.UrlCoderUtil.New() end

---@class Core.UserLocalStorage
Core.UserLocalStorage = {}

---@param key string
function Core.UserLocalStorage.DeleteKey(key) end

---@param key string
---@param defaultValue boolean
---@return boolean
function Core.UserLocalStorage.GetBool(key, defaultValue) end

---@param key string
---@param defaultValue number
---@return number
function Core.UserLocalStorage.GetFloat(key, defaultValue) end

---@param key string
---@param defaultValue integer
---@return integer
function Core.UserLocalStorage.GetInt(key, defaultValue) end

---@param key string
---@param defaultValue string
---@return string
function Core.UserLocalStorage.GetString(key, defaultValue) end

---@param key string
---@return boolean
function Core.UserLocalStorage.HasKey(key) end

---@return Core.UserLocalStorage
function Core.UserLocalStorage.New() end

---@param key string
---@param value boolean
function Core.UserLocalStorage.SetBool(key, value) end

---@param key string
---@param value number
function Core.UserLocalStorage.SetFloat(key, value) end

---@param key string
---@param value integer
function Core.UserLocalStorage.SetInt(key, value) end

---@param key string
---@param value string
function Core.UserLocalStorage.SetString(key, value) end

---@param uId? string
function Core.UserLocalStorage.SetUserId(uId) end

---@param func function
---@param self? table
---@return fun(ok: boolean, text: string, url: string)
function Core.HttpCompletedAction(func, self) end
