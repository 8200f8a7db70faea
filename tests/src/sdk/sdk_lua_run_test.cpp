#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lua_content.hpp"
#include "process.hpp"
#include "support/temp_dir.hpp"

namespace {

using TestSupport::ProcessResult;
using TestSupport::RunKestrune;

// A game that prints every SDK message it receives through "Common.SDKProxy", logs in, asks for the
// built-in remote configuration, and quits once the login has answered.
const char* kMain = R"(
local SDKProxy = require("Common.SDKProxy")
return { start = function()
    local sdk = Core.SDK.SDKManager.Instance
    local ad = Core.SDK.ADManager.GetInstance()
    print("api bases", Core.ComponentSingleton_Core_SDK_SDKManager.Instance == sdk,
        Core.ComponentSingleton_Core_SDK_ADManager.Instance == ad, Core.SDK.SDKManager.New == nil,
        sdk.node.name)
    sdk:StopAnti()
    ad:SetOAId("oaid")
    local ok, err = pcall(sdk.GetRemoteInfo, sdk, {})
    print("api bad argument", ok, tostring(err):find("GetRemoteInfo", 1, true) ~= nil)
    print("user before login: [" .. sdk:GetUserId() .. "]")
    sdk:GetRemoteInfo(false)
    sdk:Login()
    UpdateBeat:Add(function()
        if SDKProxy.loginAnswered then
            print("user after login: [" .. sdk:GetUserId() .. "]")
            Core.EngineUtil.Quit()
        end
    end)
end }
)";

const char* kProxy = R"(
SDKProxy = {}
function SDKProxy.onSDKMessage(text)
    print("message " .. text)
    local id = require("cjson").decode(text).msgId
    if id == 101 or id == 106 then SDKProxy.loginAnswered = true end
end
return SDKProxy
)";

std::vector<std::string> MessageLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        if (line.rfind("message ", 0) == 0 || line.rfind("user ", 0) == 0 || line.rfind("api ", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST(SdkLuaRunTest, ALuaGameReceivesLoginAndConfigurationMessages) {
    TestSupport::TempDir dir;
    LuaTest::WriteContentSource(dir.Path() / "src", "",
                                {{"Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", kMain},
                                 {"Assets/MainGame/Scripts/Lua/Common/SDKProxy.lua", kProxy}});
    const std::string out = (dir.Path() / "out").string();
    ASSERT_EQ(RunKestrune({"pack", (dir.Path() / "src").string(), out}).exitCode, 0);
    const std::string config =
        R"(message {"msgId":105,"versionCode":"100","qNumber":"42","qLink":"https://q/42","eventFreeStartTime":1741399200,)"
        R"("eventFreeEndTime":1741535999,"isCheckCheat":true,"maxVersionCode":"305","swtich":1,)"
        R"("isDownloadFromKsrnSaveServer":true})";
    struct Case {
        const char* what;
        const char* standIn;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"login succeeds",
         R"({"login":{"userId":"777","nickname":"Lua Player"}})",
         {"api bases\ttrue\ttrue\ttrue\tSDKManager", "api bad argument\tfalse\ttrue", "user before login: []",
          config, R"(message {"msgId":101,"objectId":"777","base64ObjectId":"777","nickname":"Lua Player"})",
          "user after login: [777]"}},
        {"login fails",
         R"({"login":{"result":"failure","code":9,"message":"no"}})",
         {"api bases\ttrue\ttrue\ttrue\tSDKManager", "api bad argument\tfalse\ttrue", "user before login: []",
          config, R"(message {"msgId":106})", "user after login: []"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto settings = dir.Path() / "settings.json";
        std::ofstream(settings) << R"({"qNumber":"42","qLink":"https://q/42","sdkStandIn":)" << c.standIn
                                << "}";
        ProcessResult r = RunKestrune({"run", "--headless", "--fixed-dt", "0.02", "--frames", "1000",
                                       "--content", out, "--settings", settings.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(MessageLines(r.out), c.expected) << r.out << r.err;
        // The game's own prints reach the log too; the host adds the nickname to no other line.
        std::string hostLines;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" info message ") == std::string::npos &&
                line.find(" info user ") == std::string::npos)
                hostLines += line + "\n";
        std::size_t first = hostLines.find("Lua Player");
        EXPECT_EQ(hostLines.find("Lua Player", first == std::string::npos ? 0 : first + 1), std::string::npos)
            << "the nickname appears only in the message's own log line";
    }
}

}  // namespace
