---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}

---@class Core.AesUtil
Core.AesUtil = {}

---@param arg1 string
---@return string
---@overload fun(arg1: string, arg2?: string): string
function Core.AesUtil.DecryptString(arg1) end

---@param arg1? string
---@return string
---@overload fun(arg1?: string, arg2?: string): string
function Core.AesUtil.EncryptString(arg1) end

---@return Core.AesUtil
function Core.AesUtil.New() end

---@class Core.Base64Util
Core.Base64Util = {}

---@param arg1? string
---@return string
function Core.Base64Util.Base64ToHex(arg1) end

---@param arg1? string
---@return string
function Core.Base64Util.HexToBase64(arg1) end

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
---@field SwitchEvent LuaBind.EventObject event; handlers: fun(arg1: boolean)
---@field Visible boolean static, read-only
Core.Console = {}

---@param arg1 string
---@param arg2 string
---@param arg3? function
---@param arg4? table
function Core.Console.AddCommand(arg1, arg2, arg3, arg4) end

---@param arg1? Core.Log.ConsoleItemInfo
function Core.Console.AddCustomItem(arg1) end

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

---@param arg1? function
---@param arg2? table
function Core.Console.AddUserInfo(arg1, arg2) end

---@return Core.Log.Commander
function Core.Console.GetCommand() end

---@return Core.Console
function Core.Console.New() end

---@param arg1 string
---@param arg2? function
---@param arg3? table
function Core.Console.RemoveCommand(arg1, arg2, arg3) end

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

---@param arg1? function
---@param arg2? table
function Core.Console.RemoveUserInfo(arg1, arg2) end

function Core.Console.Shutdown() end

---@overload fun(arg1: string, arg2?: any)
---@overload fun(arg1?: any)
function Core.Console.Startup() end

---@class Core.EngineUtil
---@field SkyBoxMaterial any static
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

---@param arg1? string
function Core.EngineUtil.OpenUrl(arg1) end

function Core.EngineUtil.Quit() end

---@param arg1 string
---@return boolean
function Core.EngineUtil.SetActiveScene(arg1) end

---@param arg1 string
function Core.EngineUtil.SetCopyText(arg1) end

function Core.EngineUtil.UpdateEnvironment() end

---@class Core.LocalStorage
Core.LocalStorage = {}

function Core.LocalStorage.DeleteAll() end

---@param arg1 string
function Core.LocalStorage.DeleteKey(arg1) end

---@param arg1 string
---@param arg2 boolean
---@return boolean
function Core.LocalStorage.GetBool(arg1, arg2) end

---@param arg1 string
---@param arg2 number
---@return number
function Core.LocalStorage.GetFloat(arg1, arg2) end

---@param arg1 string
---@param arg2 integer
---@return integer
function Core.LocalStorage.GetInt(arg1, arg2) end

---@param arg1 string
---@param arg2 string
---@return string
function Core.LocalStorage.GetString(arg1, arg2) end

---@param arg1 string
---@return boolean
function Core.LocalStorage.HasKey(arg1) end

---@param arg1 string
---@param arg2 boolean
function Core.LocalStorage.SetBool(arg1, arg2) end

---@param arg1 string
---@param arg2 number
function Core.LocalStorage.SetFloat(arg1, arg2) end

---@param arg1 string
---@param arg2 integer
function Core.LocalStorage.SetInt(arg1, arg2) end

---@param arg1? any
function Core.LocalStorage.SetStorage(arg1) end

---@param arg1 string
---@param arg2 string
function Core.LocalStorage.SetString(arg1, arg2) end

---@class Core.LuaConsole : Core.Console
Core.LuaConsole = {}

---@param arg1 string
---@param arg2 string
---@param arg3? function
---@param arg4? table
---@param arg5? string
function Core.LuaConsole.AddCommand(arg1, arg2, arg3, arg4, arg5) end

---@return Core.LuaConsole
function Core.LuaConsole.New() end

---@param arg1 string
---@param arg2? function
---@param arg3? table
function Core.LuaConsole.RemoveCommand(arg1, arg2, arg3) end

---@class Core.LuaHttpUtil
Core.LuaHttpUtil = {}

---@param arg1 string
---@param arg2? function
---@param arg3? table
function Core.LuaHttpUtil.Get(arg1, arg2, arg3) end

---@return Core.LuaHttpUtil
function Core.LuaHttpUtil.New() end

---@param arg1 string
---@param arg2 string
---@param arg3? function
---@param arg4? table
function Core.LuaHttpUtil.Post(arg1, arg2, arg3, arg4) end

---@class Core.PreferenceKeysUtil
Core.PreferenceKeysUtil = {}

---@return Core.PreferenceKeysUtil.ItemInfo[]?
function Core.PreferenceKeysUtil.GetLocalData() end

---@return string
function Core.PreferenceKeysUtil.GetLocalDataText() end

---@return Core.PreferenceKeysUtil
function Core.PreferenceKeysUtil.New() end

---@param arg1? string
function Core.PreferenceKeysUtil.SetLocalDataText(arg1) end

---@class Core.Sha1Util
Core.Sha1Util = {}

---@param arg1 string
---@return string
function Core.Sha1Util.Compute(arg1) end

---@class Core.Sha256Util
Core.Sha256Util = {}

---@param arg1 string
---@return string
function Core.Sha256Util.Compute(arg1) end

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

---@param arg1? string
---@return string
function Core.UrlCoderUtil.Decode(arg1) end

---@param arg1? string
---@return string
function Core.UrlCoderUtil.Encode(arg1) end

---@return Core.UrlCoderUtil
function Core.UrlCoderUtil.New() end

---@class Core.UserLocalStorage
Core.UserLocalStorage = {}

---@param arg1 string
function Core.UserLocalStorage.DeleteKey(arg1) end

---@param arg1 string
---@param arg2 boolean
---@return boolean
function Core.UserLocalStorage.GetBool(arg1, arg2) end

---@param arg1 string
---@param arg2 number
---@return number
function Core.UserLocalStorage.GetFloat(arg1, arg2) end

---@param arg1 string
---@param arg2 integer
---@return integer
function Core.UserLocalStorage.GetInt(arg1, arg2) end

---@param arg1 string
---@param arg2 string
---@return string
function Core.UserLocalStorage.GetString(arg1, arg2) end

---@param arg1 string
---@return boolean
function Core.UserLocalStorage.HasKey(arg1) end

---@return Core.UserLocalStorage
function Core.UserLocalStorage.New() end

---@param arg1 string
---@param arg2 boolean
function Core.UserLocalStorage.SetBool(arg1, arg2) end

---@param arg1 string
---@param arg2 number
function Core.UserLocalStorage.SetFloat(arg1, arg2) end

---@param arg1 string
---@param arg2 integer
function Core.UserLocalStorage.SetInt(arg1, arg2) end

---@param arg1 string
---@param arg2 string
function Core.UserLocalStorage.SetString(arg1, arg2) end

---@param arg1? string
function Core.UserLocalStorage.SetUserId(arg1) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: boolean, arg2: string, arg3: string)
function Core.HttpCompletedAction(arg1, arg2) end
