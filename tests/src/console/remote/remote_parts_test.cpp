/*
 * Tests the remote console's building blocks without opening a connection: address and settings
 * parsing, token, Host and Origin checks, JSON escaping and the event hub. The parsers run through
 * tables that mix accepted and refused input. The hub tests subscribe a reader, publish, and drain
 * it with ReadAll(), so the expected strings pin the event-stream text as well as its order.
 * Subscribe(0) asks for no backlog, so it has to come before the events it should see.
 */
#include <gtest/gtest.h>

#include <thread>

#include "console/remote/event_hub.hpp"
#include "console/remote/http_message.hpp"
#include "console/remote/remote_options.hpp"
#include "console/remote/request_guard.hpp"

namespace Core::Log::Remote {
namespace {

using namespace std::chrono_literals;

TEST(RemoteOptionsTest, AddressesFromTheCommandLine) {
    struct Case {
        const char* text;
        const char* bind;  // nullptr: refused
        int port;
    } cases[] = {
        {"8123", "127.0.0.1", 8123},
        {"0", "127.0.0.1", 0},
        {"127.0.0.1:9000", "127.0.0.1", 9000},
        {"localhost:9000", "127.0.0.1", 9000},
        {"0.0.0.0:80", "0.0.0.0", 80},
        {"[::1]:8123", "::1", 8123},
        {"65536", nullptr, 0},
        {"-1", nullptr, 0},
        {"", nullptr, 0},
        {"80x", nullptr, 0},
        {"example.com:80", nullptr, 0},
        {"[::1]8123", nullptr, 0},
        {":", nullptr, 0},
        {"1.2.3.4:", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        auto options = ParseRemoteConsoleAddress(c.text, problem);
        ASSERT_EQ(options.has_value(), c.bind != nullptr) << problem;
        // A refused row has a null bind and no options to read, so the loop must move on before
        // the comparisons.
        if (!options) {
            EXPECT_FALSE(problem.empty());
            continue;
        }
        EXPECT_EQ(options->bind, c.bind);
        EXPECT_EQ(options->port, c.port);
    }
}

TEST(RemoteOptionsTest, TheSettingIsCheckedKeyByKey) {
    RemoteConsoleOptions options =
        ParseRemoteConsoleSetting(R"({"port": 8123, "bind": "0.0.0.0", "token": "0123456789abcdef0123"})");
    EXPECT_EQ(options.port, 8123);
    EXPECT_EQ(options.bind, "0.0.0.0");
    EXPECT_EQ(options.token, "0123456789abcdef0123");
    EXPECT_EQ(ParseRemoteConsoleSetting("{}").bind, "127.0.0.1");
    // `says` is a fragment the error must contain, naming the key or rule that failed. The token
    // with blanks has 19 characters, within 16 to 256, so it reaches the printable rule.
    struct Case {
        const char* json;
        const char* says;
    } bad[] = {
        {R"({"port": "8123"})", "remoteConsole.port"},
        {R"({"port": 70000})", "remoteConsole.port"},
        {R"({"bind": "example.com"})", "remoteConsole.bind"},
        {R"({"token": "short"})", "16 to 256"},
        {R"({"token": "has a blank in it!!"})", "printable"},
        {R"({"prot": 1})", "unknown key \"prot\""},
        {"[]", "JSON object"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.json);
        try {
            ParseRemoteConsoleSetting(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("has a blank"), std::string::npos)
                << "the token is not quoted";
        }
    }
}

TEST(RemoteOptionsTest, TokensAreFreshAndHex) {
    std::string a = NewToken(), b = NewToken();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(RequestGuardTest, TokenComparison) {
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(ConstantTimeEquals("", "a"));
    EXPECT_FALSE(RequestGuard("127.0.0.1", 80, "").TokenMatches(""));
}

TEST(RequestGuardTest, HostsOfAServerOnEveryAddress) {
    // With a wildcard bind there is no single address to compare with, so IP literals and
    // localhost pass. A browser puts the page's own host name in Host even when DNS points that
    // name here, so names are refused.
    RequestGuard wildcard("0.0.0.0", 8123, "t");
    EXPECT_TRUE(wildcard.HostAllowed("192.168.1.20:8123"));
    EXPECT_TRUE(wildcard.HostAllowed("[fe80::1]:8123"));
    EXPECT_TRUE(wildcard.HostAllowed("localhost:8123"));
    EXPECT_FALSE(wildcard.HostAllowed("phone.example:8123")) << "a DNS name is what rebinding needs";
    RequestGuard v6("::1", 8123, "t");
    EXPECT_TRUE(v6.HostAllowed("[::1]:8123"));
    EXPECT_FALSE(v6.HostAllowed("::1:8123"));
    EXPECT_TRUE(v6.OriginAllowed("http://[::1]:8123"));
}

TEST(HttpMessageTest, JsonStringsEscapeWhatJsonNeeds) {
    std::string out;
    AppendJsonString(out, std::string("a\"b\\c\n\t\r\x01\x1f") + "é" + std::string(1, '\0'));
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\t\\r\\u0001\\u001fé\\u0000\"");
}

std::string ReadAll(Subscription& reader) {
    std::string out;
    reader.Read(out, SIZE_MAX, 0ms);
    return out;
}

TEST(EventHubTest, AReaderThatFallsBehindIsToldHowManyItLost) {
    EventHub hub(8, 1 << 20);
    auto reader = hub.Subscribe(0);
    for (int k = 0; k < 20; ++k)
        hub.Publish("log", std::to_string(k));
    std::string events = ReadAll(*reader);
    // Room for 8 entries leaves 12 to 19, and the 12 before them are reported first. The next read
    // holds event 20 alone, so a loss is reported once.
    EXPECT_TRUE(events.starts_with("event: lost\ndata: {\"count\":12,\"total\":12}\n\n")) << events;
    EXPECT_NE(events.find("event: log\ndata: 12\n\nevent: log\ndata: 13\n\n"), std::string::npos) << events;
    EXPECT_TRUE(events.ends_with("data: 19\n\n"));
    hub.Publish("log", "20");
    EXPECT_EQ(ReadAll(*reader), "event: log\ndata: 20\n\n");
}

TEST(EventHubTest, BatchesCountTheirEvents) {
    EventHub hub(4, 1 << 20);
    auto reader = hub.Subscribe(0);
    for (int k = 0; k < 6; ++k) {
        std::string batch;
        for (int n = 0; n < 3; ++n)
            EventHub::AppendEvent(batch, "log", std::to_string(k * 3 + n));
        hub.PublishBatch(std::move(batch), 3);
    }
    EXPECT_EQ(hub.Published(), 18u);
    std::string events = ReadAll(*reader);
    // The limit of 4 counts batches: the last four hold events 6 to 17. The loss is counted in
    // events, 6 rather than 2 batches.
    EXPECT_TRUE(events.starts_with("event: lost\ndata: {\"count\":6,\"total\":6}\n\nevent: log\ndata: 6\n\n"))
        << events;
    // A new reader's backlog is whole batches covering the events asked for.
    auto late = hub.Subscribe(4);
    // The last 4 events are 14 to 17, and 14 belongs to the batch 12 to 14.
    EXPECT_TRUE(ReadAll(*late).starts_with("event: log\ndata: 12\n\n"));
}

TEST(EventHubTest, TheRingIsBoundedByBytesToo) {
    EventHub hub(1024, 4096);
    auto reader = hub.Subscribe(0);
    for (int k = 0; k < 100; ++k)
        hub.Publish("log", std::string(1000, 'x'));
    EXPECT_LE(hub.RetainedBytes(), 4096u);
    std::string events = ReadAll(*reader);
    // One event takes 11 + 6 + 1000 + 2 = 1019 bytes. Four make 4076 and fit in 4096, a fifth does
    // not, so 96 are lost.
    EXPECT_TRUE(events.starts_with("event: lost\ndata: {\"count\":96,")) << events.substr(0, 60);
}

TEST(EventHubTest, NewReadersGetABacklogAndAtMostEightExist) {
    EventHub hub;
    for (int k = 0; k < 10; ++k)
        hub.Publish("log", std::to_string(k));
    std::vector<std::shared_ptr<Subscription>> readers;
    for (int k = 0; k < EventHub::MAX_CLIENTS; ++k)
        readers.push_back(hub.Subscribe(3));
    EXPECT_EQ(hub.Subscribe(3), nullptr);
    EXPECT_EQ(ReadAll(*readers[0]), "event: log\ndata: 7\n\nevent: log\ndata: 8\n\nevent: log\ndata: 9\n\n");
    // Dropping the last reference to a subscription frees its place.
    readers.pop_back();
    EXPECT_NE(hub.Subscribe(3), nullptr);
}

TEST(EventHubTest, AWaitingReaderWakesForTheNextEventAndForClose) {
    EventHub hub;
    auto reader = hub.Subscribe(0);
    std::string got;
    std::thread waiting([&] { reader->Read(got, SIZE_MAX, 10s); });
    // Gives the reader time to block. The result does not depend on it, since an event published
    // earlier would be pending for the Read.
    std::this_thread::sleep_for(20ms);
    hub.Publish("status", "{}");
    waiting.join();
    EXPECT_EQ(got, "event: status\ndata: {}\n\n");
    // Starts true so that false can only come from Read, whether Close() runs before or during it.
    bool open = true;
    std::thread closing([&] {
        std::string more;
        open = reader->Read(more, SIZE_MAX, 10s);
    });
    hub.Close();
    closing.join();
    EXPECT_FALSE(open);
}

}  // namespace
}  // namespace Core::Log::Remote
