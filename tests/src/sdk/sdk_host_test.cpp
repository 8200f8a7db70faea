#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/content_packer.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/runtime.hpp"
#include "lua/builtin_content.hpp"
#include "lua/lua_manager.hpp"
#include "lua_content.hpp"
#include "platform/web/frames.hpp"
#include "platform/web/loopback_server.hpp"
#include "script_api/script_api.hpp"
#include "sdk/ad_manager.hpp"
#include "sdk/ad_stand_in.hpp"
#include "sdk/advertising.hpp"
#include "sdk/game_box.hpp"
#include "sdk/reward_ad_player.hpp"
#include "sdk/sdk_manager.hpp"
#include "sdk/sdk_proxy.hpp"
#include "sdk/stand_in_settings.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Core::SDK::ADManager;
using Core::SDK::SDKManager;

// Records every message the host delivers.
const char* kProxy = R"(
SDKProxy = {}
received = {}
function SDKProxy.onSDKMessage(text) received[#received + 1] = text end
return SDKProxy
)";

// Compared as exact text, so the key order and the spelling "swtich" both count. qNumber and qLink
// are the values SetUpTestSuite() puts into the settings; change them together.
const std::string kDefaults =
    R"({"msgId":105,"versionCode":"100","qNumber":"10086","qLink":"https://q.example/join",)"
    R"("eventFreeStartTime":1741399200,"eventFreeEndTime":1741535999,"isCheckCheat":true,"maxVersionCode":"305",)"
    R"("swtich":1,"isDownloadFromKsrnSaveServer":true})";

// Content groups are read once per process: the suite shares one runtime with one Lua state, and a
// loopback configuration server whose answer each test sets.
class SdkHostTest : public ::testing::Test {
  protected:
    struct Answer {
        int status = 200;
        std::string body;
    };

    // The order matters: the Lua sources are written and packed before the runtime gets the packed
    // directory, and the API binder is in place before the suite first asks for the Lua manager.
    static void SetUpTestSuite() {
        dir = std::make_unique<TestSupport::TempDir>();
        answer = std::make_shared<Answer>();
        server = std::make_unique<WebTest::LoopbackServer>([](httplib::Server& s) {
            // Looks at `answer` on each request, so a test changes the reply by assigning to it,
            // without a new server.
            s.Get("/api/config", [](const httplib::Request&, httplib::Response& res) {
                res.status = answer->status;
                res.set_content(answer->body, "application/json");
            });
        });
        const fs::path source = dir->Path() / "src", out = dir->Path() / "content";
        LuaTest::WriteContentSource(
            source, "",
            {{"Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", "return { start = function() end }"},
             {"Assets/MainGame/Scripts/Lua/Common/SDKProxy.lua", kProxy}});
        Core::FS::PackContent(Core::Lua::GamePackOptions(source, out));
        auto options = TestSupport::TestRuntimeOptions(*dir);
        options.streamingAssetsDir = out;
        options.settings.configServer = "127.0.0.1";
        options.settings.configServerPort = server->Port();
        options.settings.qNumber = "10086";
        options.settings.qLink = "https://q.example/join";
        options.settings.adPlacementId = "123456789";
        options.settings.adAppId = "1234567";
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        Core::MainThreadCaller::SetupTicker();
        Core::Lua::LuaManager::SetApiBinder(&Core::Lua::BindApi);
        Core::Lua::LuaManager::GetInstance();
    }
    // The runtime goes first, while the server and the content directory it uses still exist. The
    // override is cleared last so that no settings leak into another suite.
    static void TearDownTestSuite() {
        runtime.reset();
        server.reset();
        dir.reset();
        Sdk::StandInSettings::Override(std::nullopt);
    }
    void SetUp() override {
        Sdk::StandInSettings::Override(std::nullopt);
        // A new table rather than an emptied one; it also makes sure the global exists when
        // Received() runs before the proxy module has been loaded.
        State().DoString("received = {}");
    }

    static LuaBind::LuaState& State() { return *Core::Lua::LuaManager::Instance()->LuaState(); }
    // Reads the table from index 1 up to its length. Each lua_rawgeti puts the element on top of
    // the table, and the pop brings the table back to -1 for the next round. The entries must be
    // strings, since lua_tostring gives null for a table or nil; the text is copied before the
    // pop.
    static std::vector<std::string> Received() {
        std::vector<std::string> messages;
        lua_State* L = State().L();
        State().GetRegistryField("_LOADED");
        lua_pop(L, 1);
        lua_getglobal(L, "received");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            messages.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return messages;
    }
    static bool StepUntil(const std::function<bool()>& done) { return WebTest::StepUntil(*runtime, done); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Step();
    }
    // A fresh game-box stand-in with the given behaviour, heard by the manager (which may be initialised
    // already, and then does not set its listener again).
    static void StandIn(const std::string& settings) {
        // The settings are replaced before the new box is installed, and the listener is set last
        // because it has to be registered on that new box, not on the one it replaces.
        Sdk::StandInSettings::Override(settings);
        Sdk::InstallGameBox(nullptr);
        Sdk::GameBox().SetUserListener(
            std::make_shared<SDKManager::LoginUserListener>(SDKManager::Instance()));
    }

    static inline std::unique_ptr<TestSupport::TempDir> dir;
    static inline std::shared_ptr<Answer> answer;
    static inline std::unique_ptr<WebTest::LoopbackServer> server;
    static inline std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(SdkHostTest, BuiltInRemoteConfigurationArrivesWithinTheCall) {
    // With false no server is asked: the defaults are delivered before the call returns, so no
    // frame is stepped here.
    SDKManager::Instance()->GetRemoteInfo(false);
    EXPECT_EQ(Received(), std::vector<std::string>{kDefaults});
}

TEST_F(SdkHostTest, AModuleWithoutTheFunctionDropsTheMessageWithALine) {
    TestSupport::LogCapture log;
    // The require makes sure the SDKProxy table exists even when this test runs first or alone;
    // without it, indexing a nil global would raise an error. The function is kept in `saved`
    // because the module stays loaded for the tests that follow.
    State().DoString(
        "require('Common.SDKProxy'); saved = SDKProxy.onSDKMessage; SDKProxy.onSDKMessage = nil");
    SDKManager::Instance()->GetRemoteInfo(false);
    // Put back before the checks, as later tests use the same Lua state.
    State().DoString("SDKProxy.onSDKMessage = saved");
    EXPECT_EQ(log.CountContaining("SDKProxy OnSDKMessage:{\"msgId\":105"), 1u);
    EXPECT_EQ(log.CountContaining("Lua function SDKProxy.onSDKMessage not found"), 1u);
    EXPECT_TRUE(Received().empty());
    Core::SDK::SDKProxy::Instance()->OnGetOAIdMsg("no oaid");
    EXPECT_EQ(log.CountContaining("SDKProxy OnGetOAIdMsg:no oaid"), 1u);
}

// Each case sets the server's answer, asks for the configuration and steps until either a message
// or a log line appears. Good answers end in one message, bad ones in one log line and no message.
TEST_F(SdkHostTest, RemoteConfigurationFromTheServer) {
    const std::string good =
        R"({"versionCode":"121","qNumber":"1","qLink":"l","eventFreeStartTime":5,"eventFreeEndTime":6,)"
        R"("isCheckCheat":false,"maxVersionCode":"400","isDownloadFromKsrnSaveServer":false})";
    std::string numeric = good;
    // Replaces the five characters "121", quotes included, with a bare 120, which makes
    // versionCode a JSON number.
    numeric.replace(numeric.find(R"("121")"), 5, "120");
    std::string cheat = good;
    // The first false in the text belongs to isCheckCheat, so only that field becomes a number;
    // the later false stays.
    cheat.replace(cheat.find("false"), 5, "1");
    // Answers too large to read within a frame are read on a thread, with the same outcomes.
    std::string padding = R"({"padding":")" + std::string(400000, 'p') + R"(",)";
    // substr(1) drops the opening brace, because the padding already brings one. The result is a
    // single object with an extra key of 400000 characters in front.
    const std::string large = padding + good.substr(1);
    const std::string largeBad = padding + cheat.substr(1);
    struct Case {
        const char* what;
        Answer answer;
        std::string message;  // empty: none
        std::string errorLine;
    };
    // The server's answers hold neither msgId nor swtich, yet the expected messages carry 105 and
    // 1: the host fills them in.
    const std::vector<Case> cases = {
        {"good object",
         {200, good},
         R"({"msgId":105,"versionCode":"121","qNumber":"1","qLink":"l","eventFreeStartTime":5,"eventFreeEndTime":6,)"
         R"("isCheckCheat":false,"maxVersionCode":"400","swtich":1,"isDownloadFromKsrnSaveServer":false})",
         ""},
        {"numeric versionCode", {200, numeric}, "", ""},
        {"large answer",
         {200, large},
         R"({"msgId":105,"versionCode":"121","qNumber":"1","qLink":"l","eventFreeStartTime":5,"eventFreeEndTime":6,)"
         R"("isCheckCheat":false,"maxVersionCode":"400","swtich":1,"isDownloadFromKsrnSaveServer":false})",
         ""},
        {"large bad answer", {200, largeBad}, "", "获取远程配置异常: "},
        {"isCheckCheat a number", {200, cheat}, "", "获取远程配置异常: "},
        {"status 500", {500, "oops"}, "", "获取远程配置失败: "},
        {"not JSON", {200, "<html>"}, "", "获取远程配置异常: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        State().DoString("received = {}");
        *answer = c.answer;
        TestSupport::LogCapture log;
        // The server's list of requests grows over the cases, so the count is taken before the
        // call. Ending at asked + 1 shows that one call sends one request, with no retry after a
        // failure.
        const std::size_t asked = server->RequestsFor("/api/config").size();
        SDKManager::Instance()->GetRemoteInfo(true);
        EXPECT_TRUE(Received().empty()) << "the task has not even sent its request";
        // Either outcome ends the wait, so a wrong one fails in the checks below instead of
        // running into the time-out. The three frames after it let a second message or request
        // show up.
        ASSERT_TRUE(
            StepUntil([&] { return !Received().empty() || log.CountContaining("获取远程配置") > 0; }));
        Frames(3);
        EXPECT_EQ(server->RequestsFor("/api/config").size(), asked + 1);
        // The error line picks the branch. The numeric versionCode case leaves both texts empty
        // and still expects a message: its full text is not compared, only that 120 has become the
        // string "120".
        if (!c.errorLine.empty()) {
            EXPECT_TRUE(Received().empty());
            EXPECT_EQ(log.CountContaining(c.errorLine), 1u);
        } else {
            ASSERT_EQ(Received().size(), 1u);
            EXPECT_EQ(log.CountContaining("获取远程配置"), 0u);
            if (!c.message.empty()) {
                EXPECT_EQ(Received()[0], c.message);
            }
            if (c.answer.body == numeric) {
                EXPECT_NE(Received()[0].find(R"("versionCode":"120")"), std::string::npos);
            }
        }
    }
}

// The callbacks run on a thread that is joined before anything is checked, so their log lines are
// already there while the messages wait for a frame. A failed initialisation gives a log line but
// no message, hence two messages for three callbacks, in the order they were raised.
TEST_F(SdkHostTest, ListenerCallbacksFromAnotherThreadArriveInTheNextLatePhase) {
    SDKManager* manager = SDKManager::Instance();
    SDKManager::LoginUserListener users(manager);
    SDKManager::LoginInitListener init(manager);
    TestSupport::LogCapture log;
    std::thread sdkThread([&] {
        init.OnInitFailed(3, "x");
        users.OnLoginSuccess(std::make_shared<const Sdk::GameBoxUser>(Sdk::GameBoxUser{"u-42", "Nick"}));
        users.OnLoginFailed(5, "nope");
    });
    sdkThread.join();
    EXPECT_TRUE(Received().empty()) << "nothing runs on the calling thread";
    EXPECT_EQ(log.CountContaining("code:3 -message:x"), 1u);
    EXPECT_EQ(log.CountContaining("code:5 -message:nope"), 1u);
    // One frame has to be enough for both messages.
    Frames(1);
    EXPECT_EQ(Received(), (std::vector<std::string>{
                              R"({"msgId":101,"objectId":"u-42","base64ObjectId":"u-42","nickname":"Nick"})",
                              R"({"msgId":106})"}));
    EXPECT_EQ(manager->GetUserId(), "u-42");
    EXPECT_EQ(log.CountContaining("OnLoginSuccess:"), 1u);
    EXPECT_EQ(log.CountContaining("Nick"), 1u) << "the nickname is only in the message's own line";

    // Success needs no frame: the flag must be set as soon as the callback has returned.
    std::thread initThread([&] { init.OnInitSuccess(); });
    initThread.join();
    EXPECT_TRUE(manager->IsInitial());
}

// Runs Login() against a new game box per case. An existing sign-in and an exception at the start
// are answered before Login() returns; a login that really starts gives its result in a later
// frame, even a failure with no delay set.
TEST_F(SdkHostTest, LoginThroughTheStandIn) {
    struct Case {
        const char* what;
        std::string settings;
        std::vector<std::string> expected;
        // True: the messages are compared before a frame runs. False: none may be there yet, and
        // they are waited for.
        bool withinTheCall;
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"already signed in",
         R"({"signedInUser":{"userId":"s1","nickname":"Sam"}})",
         {R"({"msgId":101,"objectId":"s1","base64ObjectId":"s1","nickname":"Sam"})"},
         true,
         "已登录"},
        {"login succeeds",
         R"({"login":{"userId":"n1","nickname":"Ann","delay":0.05}})",
         {R"({"msgId":101,"objectId":"n1","base64ObjectId":"n1","nickname":"Ann"})"},
         false,
         "未登入"},
        {"login fails",
         R"({"login":{"result":"failure","code":7,"message":"denied"}})",
         {R"({"msgId":106})"},
         false,
         "code:7 -message:denied"},
        {"starting the login throws",
         R"({"login":{"startError":"no network"}})",
         {R"({"msgId":106})"},
         true,
         "登录失败，出现异常：no network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        State().DoString("received = {}");
        StandIn(c.settings);
        TestSupport::LogCapture log;
        SDKManager::Instance()->Login();
        if (c.withinTheCall) {
            EXPECT_EQ(Received(), c.expected);
        } else {
            EXPECT_TRUE(Received().empty());
            ASSERT_TRUE(StepUntil([&] { return !Received().empty(); }));
            // More frames after the first message, so that a repeated one would make the
            // comparison fail.
            Frames(2);
            EXPECT_EQ(Received(), c.expected);
        }
        EXPECT_EQ(log.CountContaining(c.logLine), 1u);
    }
    // Drops the box configured for the last case, which throws when a login starts.
    Sdk::InstallGameBox(nullptr);
}

// Only a valid reward reaches Lua, while all three outcomes must close the video and release the
// ad. The test never calls ShowReward(): loading alone leads to the video being shown and closed.
TEST_F(SdkHostTest, RewardVideos) {
    struct Case {
        const char* reward;
        std::size_t messages;
    };
    for (const Case& c : {Case{"valid", 1}, Case{"invalid", 0}, Case{"skip", 0}}) {
        SCOPED_TRACE(c.reward);
        State().DoString("received = {}");
        // For the first case this builds {"ad":{"reward":"valid"}}. It must be set before the load
        // below.
        Sdk::StandInSettings::Override(std::string(R"({"ad":{"reward":")") + c.reward + "\"}}");
        TestSupport::LogCapture log;
        ADManager::Instance()->LoadAdVideo("Gold", 5);
        // The slot shows what the host asked for: the reward name from the call, the placement id
        // from the settings and the current user's id.
        const Sdk::AdSlot& slot = static_cast<Sdk::AdStandIn&>(Sdk::Advertising()).LastSlot();
        EXPECT_EQ(slot.rewardName, "Gold");
        EXPECT_EQ(slot.placementId, "123456789");
        EXPECT_EQ(slot.userId, SDKManager::Instance()->GetUserId());
        EXPECT_EQ(slot.orientation, Sdk::AdOrientation::Vertical);
        // Closing is the one event the three outcomes share, so it serves as the end mark; the
        // frames after it give a late message time to arrive.
        ASSERT_TRUE(StepUntil([&] { return log.CountContaining("[RewardAd] OnAdClose") == 1; }));
        Frames(3);
        ASSERT_EQ(Received().size(), c.messages);
        if (c.messages) {
            // The message does not repeat the arguments of the load: "Gold" and 5 went in, a fixed
            // name and an amount of 0 come out.
            EXPECT_EQ(
                Received()[0],
                R"({"msgId":102,"rewardVerify":true,"rewardName":"AdTurntable","rewardAmount":0,"code":0,"msg":""})");
        }
        EXPECT_FALSE(RewardAdPlayer::RewardAd()) << "a closed video is released";
        EXPECT_EQ(Sdk::Advertising().LiveAds(), 0);
    }
}

TEST_F(SdkHostTest, TheAdvertisingSdkIsConfiguredAsTheGameShips) {
    ADManager::Instance()->Initial();
    const Sdk::AdConfig& config = static_cast<Sdk::AdStandIn&>(Sdk::Advertising()).Config();
    EXPECT_EQ(config.appId, "1234567");
    EXPECT_EQ(config.appName, "Kestrune");
    EXPECT_TRUE(config.useMediation);
    EXPECT_FALSE(config.debug);
    EXPECT_EQ(config.titleBarTheme, -1);
    // Joined with ||, so a single permission switched on fails the check. The two restrictions
    // below are joined with &&, so both must be on.
    EXPECT_FALSE(config.privacy.canUseLocation || config.privacy.canUsePhoneState ||
                 config.privacy.canUseWifiState || config.privacy.canReadAppList ||
                 config.privacy.canUseWriteExternal || config.privacy.canUseOaid ||
                 config.privacy.programmaticRecommend);
    EXPECT_TRUE(config.privacy.limitPersonalAds && config.privacy.forbiddenCaid);
    // Capturing starts after Initial() has returned, so the ready line has to come from the frames
    // stepped here.
    TestSupport::LogCapture log;
    ASSERT_TRUE(StepUntil([&] { return log.CountContaining("ADSDK ready:True") == 1; }));
}

// A failed load reaches the log but sends Lua no message, so a script waiting for a reward hears
// nothing.
TEST_F(SdkHostTest, ALoadErrorIsLoggedAndNotReported) {
    Sdk::StandInSettings::Override(R"({"ad":{"load":"error","message":"no fill"}})");
    TestSupport::LogCapture log;
    ADManager::Instance()->LoadAdVideo("Gold", 5);
    ASSERT_TRUE(StepUntil([&] { return log.CountContaining("OnRewardError:no fill") == 1; }));
    Frames(3);
    EXPECT_TRUE(Received().empty());
    // No ad is held after the failure, so showing one only logs the hint to load first.
    RewardAdPlayer::ShowReward();
    EXPECT_EQ(log.CountContaining("load one first"), 1u);
}

TEST_F(SdkHostTest, ASecondLoadReleasesTheFirstAd) {
    Sdk::StandInSettings::Override(R"({"ad":{"reward":"skip"}})");
    TestSupport::LogCapture log;
    ADManager::Instance()->LoadAdVideo("first", 0);
    // The ad is there only some frames after the load, so the test waits for it before taking hold
    // of it.
    ASSERT_TRUE(StepUntil([&] { return RewardAdPlayer::RewardAd() != nullptr; }));
    // This shared pointer keeps the object alive after the player lets go of it, so that
    // IsDisposed() can still be asked.
    std::shared_ptr<Sdk::IRewardVideoAd> first = RewardAdPlayer::RewardAd();
    ADManager::Instance()->LoadAdVideo("second", 0);
    EXPECT_TRUE(first->IsDisposed());
    // Empty straight after the second load: the first ad is gone and the second has not arrived
    // yet.
    EXPECT_FALSE(RewardAdPlayer::RewardAd());
    ASSERT_TRUE(StepUntil([&] { return log.CountContaining("[RewardAd] OnAdClose") == 1; }));
    Frames(3);
    // Counts both ads: the first released by the second load, the second by its own close.
    EXPECT_EQ(Sdk::Advertising().LiveAds(), 0);
}

}  // namespace
