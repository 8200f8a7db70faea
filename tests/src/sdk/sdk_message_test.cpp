#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/crash_agent_stand_in.hpp"
#include "sdk/sdk_message.hpp"
#include "sdk/stand_in_settings.hpp"

namespace {

using Core::SDK::RemoteConfigError;
using Core::SDK::SdkMessage;

const std::string kGoodConfig =
    R"({"versionCode":"120","qNumber":"123456","qLink":"https://q.example/g","eventFreeStartTime":1,)"
    R"("eventFreeEndTime":2,"isCheckCheat":false,"maxVersionCode":306,"isDownloadFromKsrnSaveServer":false,"extra":[]})";

TEST(SdkMessageTest, MessagesAreCompactWithMembersInOrder) {
    EXPECT_EQ(SdkMessage::LoginSuccess("u1", "Näme \"q\""),
              R"({"msgId":101,"objectId":"u1","base64ObjectId":"u1","nickname":"Näme \"q\""})");
    EXPECT_EQ(
        SdkMessage::RewardVerify(true, 0, "AdTurntable", 0, ""),
        R"({"msgId":102,"rewardVerify":true,"rewardName":"AdTurntable","rewardAmount":0,"code":0,"msg":""})");
    EXPECT_EQ(SdkMessage::LoginFailed(), R"({"msgId":106})");
    EXPECT_EQ(
        SdkMessage::RemoteConfigDefaults("777", "https://q/l"),
        R"({"msgId":105,"versionCode":"100","qNumber":"777","qLink":"https://q/l","eventFreeStartTime":1741399200,)"
        R"("eventFreeEndTime":1741535999,"isCheckCheat":true,"maxVersionCode":"305","swtich":1,)"
        R"("isDownloadFromKsrnSaveServer":true})");
}

TEST(SdkMessageTest, ServerAnswerBecomesMessage105) {
    EXPECT_EQ(
        SdkMessage::RemoteConfigFromServer(kGoodConfig),
        R"({"msgId":105,"versionCode":"120","qNumber":"123456","qLink":"https://q.example/g",)"
        R"("eventFreeStartTime":1,"eventFreeEndTime":2,"isCheckCheat":false,"maxVersionCode":"306","swtich":1,)"
        R"("isDownloadFromKsrnSaveServer":false})");
    std::string numeric = kGoodConfig;
    numeric.replace(numeric.find(R"("120")"), 5, "120");
    EXPECT_NE(SdkMessage::RemoteConfigFromServer(numeric).find(R"("versionCode":"120")"), std::string::npos);
}

// Only the top level's own members count: the same names deeper down, members of every kind around
// them and a repeated member (the last one wins) change nothing else.
TEST(SdkMessageTest, OnlyTheTopLevelMembersAreRead) {
    const std::string expected = SdkMessage::RemoteConfigFromServer(kGoodConfig);
    std::string noisy = R"({"versionCode":"999","nested":{"qNumber":{"versionCode":[1,{"qLink":2}]}},)"
                        R"("list":[{"isCheckCheat":"x"},null,true,1.5,-3,"s"],"blob":{},"qNumber":"0",)";
    noisy += kGoodConfig.substr(1);
    EXPECT_EQ(SdkMessage::RemoteConfigFromServer(noisy), expected);
    std::string nested = kGoodConfig;
    nested.replace(nested.find(R"("123456")"), 8, R"({"qNumber":"123456"})");
    try {
        SdkMessage::RemoteConfigFromServer(nested);
        ADD_FAILURE() << "an object member was taken";
    } catch (const RemoteConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("\"qNumber\" must be a string or a number, got object"),
                  std::string::npos)
            << e.what();
    }
}

TEST(SdkMessageTest, BadServerAnswersThrowSayingWhatIsWrong) {
    auto replaced = [](const std::string& from, const std::string& to) {
        std::string text = kGoodConfig;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string body, expected;
    };
    const std::vector<Case> cases = {
        {replaced(R"("isCheckCheat":false)", R"("isCheckCheat":1)"),
         "\"isCheckCheat\" must be a boolean, got number"},
        {replaced(R"("eventFreeStartTime":1)", R"("eventFreeStartTime":1.5)"),
         "\"eventFreeStartTime\" must be an integer, got a fraction"},
        {replaced(R"("qLink":"https://q.example/g")", R"("qLink":null)"),
         "\"qLink\" must be a string or a number"},
        {replaced(R"("versionCode":"120",)", ""), "\"versionCode\" is missing"},
        {"not json", "the answer is not JSON"},
        {"[1,2]", "must be a JSON object, got array"},
        {"\"text\"", "must be a JSON object, got string"},
        {kGoodConfig + " {}", "the answer is not JSON"},
        {"", "the answer is not JSON"},
        {R"({"versionCode":1e999})", "the answer is not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            SdkMessage::RemoteConfigFromServer(c.body);
            ADD_FAILURE() << "no error";
        } catch (const RemoteConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(StandInSettingsTest, ReadsTheObjectAndNamesBadMembers) {
    Sdk::StandInSettings s = Sdk::StandInSettings::Parse(
        R"({"signedInUser":{"userId":"7"},"login":{"result":"failure","code":5,"delay":0},)"
        R"("ad":{"reward":"skip","load":"error"},"nope":1,"login2":{}})");
    ASSERT_TRUE(s.signedInUser);
    EXPECT_EQ(s.signedInUser->userId, "7");
    EXPECT_FALSE(s.loginSucceeds);
    EXPECT_EQ(s.loginCode, 5);
    EXPECT_EQ(s.loginDelay, 0);
    EXPECT_FALSE(s.adLoads);
    EXPECT_EQ(s.adReward, Sdk::StandInSettings::Reward::Skip);
    // In name order: the settings hand the object over as its text with the keys sorted.
    EXPECT_EQ(s.unknownKeys, (std::vector<std::string>{"login2", "nope"}));

    for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{
             {R"({"login":{"delay":-1}})", "sdkStandIn.login.delay must be a number of seconds from 0 to 60"},
             {R"({"ad":{"reward":"maybe"}})",
              "sdkStandIn.ad.reward must be \"valid\", \"invalid\" or \"skip\""},
             {R"({"init":{"result":true}})", "sdkStandIn.init.result must be \"success\" or \"failure\""},
             {R"({"login":{"code":"x"}})", "sdkStandIn.login.code must be an integer"}}) {
        try {
            Sdk::StandInSettings::Parse(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

TEST(CrashEndpointTest, UrlsInLogLinesLoseCredentialsAndQueries) {
    for (const auto& [url, shown] : std::vector<std::pair<std::string, std::string>>{
             {"https://user:secret@crash.example:8443/api/report?token=abc#x",
              "https://crash.example:8443/api/report"},
             {"http://127.0.0.1:5000/crash", "http://127.0.0.1:5000/crash"},
             {"http://key@host", "http://host"},
             {"no-scheme@host/path?q", "host/path"}}) {
        EXPECT_EQ(Sdk::RedactUrl(url), shown) << url;
    }
}

}  // namespace
