-- The script contract's defaults, constructors, nil rules and the application's facts.
local Check = require("Test.Check")
local check, fails = Check.check, Check.fails

local Main = {}

function Main.start()
    local App = Engine.Application
    check("application strings", App.productName == Core.EngineUtil.GetProductName()
        and App.identifier == Core.EngineUtil.GetIdentifier() and type(App.version) == "string"
        and App.version ~= "")
    check("application flags", App.isEditor == false and App.isDebugBuild == Core.EngineUtil.isDebugBuild
        and App.isHeadless == true)
    check("target frame rate read", App.targetFrameRate == 65)
    App.targetFrameRate = 30
    check("target frame rate written", App.targetFrameRate == 30 and rawget(App, "targetFrameRate") == nil)
    App.targetFrameRate = 65

    -- The password defaults to the setting; a nil text is the empty text; a nil password is an error.
    local Aes = Core.AesUtil
    local cipher = Aes.EncryptString("plain")
    check("aes default password", Aes.DecryptString(cipher) == "plain"
        and Aes.DecryptString(cipher, os.getenv("KESTRUNE_AES_PASSWORD")) == "plain")
    check("aes nil text", Aes.DecryptString(Aes.EncryptString(nil, "Passw0rdPassw0rd"), "Passw0rdPassw0rd") == ""
        and Aes.DecryptString(Aes.EncryptString(nil)) == "")
    local nilPassword = fails(Aes.EncryptString, "plain", nil)
    check("aes nil password", nilPassword ~= nil and nilPassword:find("password", 1, true) ~= nil)

    check("codec nil", Core.Base64Util.Base64ToHex(nil) == "" and Core.Base64Util.HexToBase64(nil) == ""
        and Core.UrlCoderUtil.Encode(nil) == "" and Core.UrlCoderUtil.Decode(nil) == "")

    local User = Core.UserLocalStorage
    User.SetUserId("u7")
    User.SetInt("coins", 3)
    check("user key", Core.LocalStorage.GetInt("coins_u7", 0) == 3)
    User.SetUserId(nil)
    check("nil user id clears", User.GetInt("coins", 9) == 9 and not User.HasKey("coins"))
    Core.PreferenceKeysUtil.SetLocalDataText(nil)
    Core.EngineUtil.OpenUrl(nil)
    check("nil text does nothing", true)

    local remote = Core.Net.Remote.New("nilhost")
    remote:Connect(nil, 80)
    check("nil host", remote.State == 0)

    check("every New", Core.FS.ResourcesManager.New() ~= Core.FS.ResourcesManager.Instance
        and Core.Net.RemoteManager.New() ~= Core.Net.RemoteManager.Instance
        and Core.Singleton_Core_FS_ResourcesManager.New() ~= nil
        and Core.Singleton_Core_Net_RemoteManager.New() ~= nil
        and Core.PreferenceKeysUtil.New() ~= nil and Core.AesUtil.New() ~= nil
        and Core.Sha256Util.New() ~= nil and Core.Base64Util.New() ~= nil)
    local own = Core.Net.RemoteManager.New()
    check("own registry", own:Register("x") ~= nil and Core.Net.RemoteManager.Instance:Get("x") == nil)
    check("no New where none is listed", Core.Sha1Util.New == nil and Core.FS.AssetManager.New == nil)

    local item = Core.PreferenceKeysUtil.ItemInfo.New()
    item.type, item.key, item.value = 3, "name", "bob"
    check("item info", tostring(item) == "type:String,key:name,value:bob" and item.key == "name")

    print("DONE")
    Core.EngineUtil.Quit()
end

return Main
