-- Core: key-value storage, codecs, the engine helpers and HTTP (the test's server in KESTRUNE_TEST_URL).
local Unit = require("Test.Unit")
local test, eq, yes, raises = Unit.test, Unit.assertEquals, Unit.assertTrue, Unit.assertError

test("LocalStorage keeps each type and reads a default for a key of another type", function()
    local S = Core.LocalStorage
    S.SetInt("unit.int", 7)
    S.SetFloat("unit.float", 0.5)
    S.SetString("unit.bytes", "a\0b")
    S.SetBool("unit.bool", true)
    eq(S.GetInt("unit.int", 0), 7)
    eq(S.GetFloat("unit.float", 0), 0.5)
    eq(S.GetString("unit.bytes", ""), "a\0b")
    eq(S.GetBool("unit.bool", false), true)
    eq(S.GetInt("unit.bytes", -1), -1, "a string read as an int")
    S.DeleteKey("unit.int")
    eq(S.HasKey("unit.int"), false)
    eq(S.GetInt("unit.int", 3), 3)
end)

test("UserLocalStorage keeps one user's keys apart from another's", function()
    local U = Core.UserLocalStorage
    U.SetUserId("alice")
    U.SetString("unit.name", "A")
    U.SetUserId("bob")
    eq(U.HasKey("unit.name"), false)
    U.SetString("unit.name", "B")
    U.SetUserId("alice")
    eq(U.GetString("unit.name", ""), "A")
end)

test("codecs round-trip and give the known digests", function()
    eq(Core.UrlCoderUtil.Decode(Core.UrlCoderUtil.Encode("a b&c=d/é")), "a b&c=d/é")
    eq(Core.Base64Util.HexToBase64("00ff10"), "AP8Q")
    eq(Core.Base64Util.Base64ToHex("AP8Q"), "00FF10", "upper-case hex")
    eq(Core.Sha1Util.Compute(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709")
    local key = "Passw0rdPassw0rd"
    eq(Core.AesUtil.DecryptString(Core.AesUtil.EncryptString("secret", key), key), "secret")
    yes(#Core.Sha256Util.Compute("text") == 64, "an HMAC-SHA256 in hex")
end)

test("wrong argument types name the function and the type", function()
    raises("Core%.LocalStorage%.GetInt", Core.LocalStorage.GetInt, {}, 0)
    raises("string", Core.LocalStorage.SetString, "k", {})
end)

test("the engine helpers answer for this platform", function()
    eq(type(Core.EngineUtil.GetProductName()), "string")
    eq(type(Core.EngineUtil.GetIdentifier()), "string")
    Core.EngineUtil.SetCopyText("copied")
    eq(Core.EngineUtil.GetCopyText(), "copied")
end)

test("preference keys list what was stored", function()
    Core.LocalStorage.SetInt("unit.listed", 1)
    yes(Core.PreferenceKeysUtil.GetLocalDataText():find("unit.listed", 1, true), "the key in the text")
end)

test("HTTP GET and POST call back with the result, the body and the URL", function()
    local base = os.getenv("KESTRUNE_TEST_URL")
    if not base then Unit.skip("no server") end
    local got, posted, missing = nil, nil, nil
    Core.LuaHttpUtil.Get(base .. "/hello", function(ok, data, url) got = { ok, data, url } end)
    local client = { seen = nil }
    Core.LuaHttpUtil.Post(base .. "/echo", "payload", function(self, ok, data) self.seen = { ok, data } end, client)
    Core.LuaHttpUtil.Get(base .. "/missing", function(ok) missing = ok end)
    Unit.waitUntil(function() return got and client.seen and missing ~= nil end, 20, "three replies")
    eq(got, { true, "hello", base .. "/hello" })
    eq(client.seen, { true, "payload" })
    eq(missing, false, "a 404 reply")
end)
