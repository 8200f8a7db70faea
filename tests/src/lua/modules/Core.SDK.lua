-- Core.SDK: the SDK managers and their desktop stand-ins.
local Unit = require("Test.Unit")
local test, eq, yes = Unit.test, Unit.assertEquals, Unit.assertTrue

test("the SDK managers are single instances", function()
    yes(Core.SDK.SDKManager.Instance ~= nil and Core.SDK.SDKManager.Instance == Core.SDK.SDKManager.GetInstance(), "SDK")
    yes(Core.SDK.ADManager.Instance ~= nil and Core.SDK.ADManager.Instance == Core.SDK.ADManager.GetInstance(), "ads")
end)

test("before a login there is no user id", function()
    eq(Core.SDK.SDKManager.Instance:GetUserId(), "")
end)

test("a reward verification reaches the scripts as message JSON", function()
    local messages = require("Test.Messages")
    Core.SDK.ADManager.Instance:OnRewardVerify(true, 5, "coins", 0, "")
    Unit.waitUntil(function() return #messages > 0 end, 5, "a message")
    local message = require("cjson").decode(messages[#messages])
    yes(type(message.msgId) == "number", "a numeric msgId")
end)
