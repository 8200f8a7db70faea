-- Before anything touches package.path: the JSON modules are preloaded.
local safe = require("cjson.safe")

local Check = require("Test.Check")
local check, fails = Check.check, Check.fails

local Main = {}

function Main.start()
    check("cjson.safe", safe.decode("[1") == nil and safe.encode({ 1 }) == "[1]")
    check("cjson", require("cjson").decode('{"a":2}').a == 2)
    local struct = require("struct")
    check("struct", struct.unpack("<I4", struct.pack("<I4", 7)) == 7)
    local lpeg = require("lpeg")
    check("lpeg", lpeg.match(lpeg.P("ab"), "abc") == 3)

    local rm = Core.FS.ResourcesManager.Instance
    check("resources singleton", rm ~= nil and rm == Core.FS.ResourcesManager.GetInstance())
    check("resources base class", Core.Singleton_Core_FS_ResourcesManager.Instance == rm)
    check("same group manager", rm:Get("UI") == rm:Get("UI") and rm:Get("UI") ~= rm:Get("Lua"))
    check("missing group raises", fails(rm.Get, rm, "NoSuchGroup") ~= nil)

    local LocalStorage = Core.LocalStorage
    LocalStorage.SetString("api.bytes", "a\0b")
    LocalStorage.SetInt("api.int", 41)
    check("storage string", LocalStorage.GetString("api.bytes", "") == "a\0b")
    check("storage int", LocalStorage.HasKey("api.int") and LocalStorage.GetInt("api.int", 0) == 41)
    LocalStorage.DeleteKey("api.int")
    check("storage delete", not LocalStorage.HasKey("api.int"))
    local message = fails(LocalStorage.GetInt, {}, 0)
    check("wrong argument type", message ~= nil and message:find("Core.LocalStorage.GetInt", 1, true) ~= nil
        and message:find("string", 1, true) ~= nil)

    local items = Core.PreferenceKeysUtil.GetLocalData()
    check("preference keys", type(items) == "table" and type(Core.PreferenceKeysUtil.GetLocalDataText()) == "string")

    check("url coder", Core.UrlCoderUtil.Decode(Core.UrlCoderUtil.Encode("a b&c")) == "a b&c")
    check("base64", Core.Base64Util.HexToBase64("00ff") == "AP8=")
    check("sha1", Core.Sha1Util.Compute("abc") == "a9993e364706816aba3e25717850c26c9cd0d89d")
    local cipher = Core.AesUtil.EncryptString("plain", "Passw0rdPassw0rd")
    check("aes", Core.AesUtil.DecryptString(cipher, "Passw0rdPassw0rd") == "plain")

    check("static libraries have no New", Core.LocalStorage.New == nil and Core.Sha1Util.New == nil
        and Core.EngineUtil.New == nil)
    check("classes with New", Core.UrlCoderUtil.New() ~= nil and Core.LuaHttpUtil.New() ~= nil
        and Core.UserLocalStorage.New() ~= nil)

    check("engine util", type(Core.EngineUtil.GetProductName()) == "string"
        and Core.EngineUtil.isEditor == false and type(Core.EngineUtil.isDebugBuild) == "boolean")

    local remote = Core.Net.Remote.New("api")
    check("remote", remote.Name == "api" and remote.State == 0)
    local manager = Core.Net.RemoteManager.Instance
    local registered = manager:Register("game")
    check("remote manager", manager:Get("game") == registered and registered.Name == "game")
    registered:Initial(manager:CreateConnection("127.0.0.1", 1))
    check("remote takes a connection", registered.State == 0)
    registered:Dispose()
    manager:UnRegister("game")
    check("remote unregistered", manager:Get("game") == nil)

    check("completion maker", type(Core.HttpCompletedAction(function() end)) == "userdata"
        and fails(Core.HttpCompletedAction, 1) ~= nil)

    print("DONE")
    Core.EngineUtil.Quit()
end

return Main
