/*
 * Runs a headless game, its console and the remote HTTP server in one process, and talks to the
 * server over loopback sockets. The test thread is the game's main thread, so work that waits for
 * a frame advances only while it steps the runtime: such requests go out from a second thread
 * while frames run here, and tests step a frame after logging before they look for the line in the
 * stream. Requests the server answers by itself are exchanged directly. The server starts before
 * the console and attaches when the console comes up; at the end it goes first and the runtime
 * last.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "base/log.hpp"
#include "console/controller/console.hpp"
#include "console/remote/remote_console.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/preference_store.hpp"
#include "remote_test_client.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

namespace Core::Log::Remote {
namespace {

using RemoteTest::Exchange;
using RemoteTest::RawClient;
using RemoteTest::Reply;
using Headers = std::vector<std::pair<std::string, std::string>>;
using namespace std::chrono_literals;

// A headless game with its console and the remote console on a free loopback port.
class RemoteConsoleTest : public ::testing::Test {
  protected:
    // The order matters: the server needs the runtime, and it is already there when the console
    // starts, so it picks up the controller at that moment, as the restart tests also rely on.
    void SetUp() override {
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.resourcesDir = KESTRUNE_SOURCE_DIR "/resources";
        runtime = std::make_unique<Engine::Runtime>(options);
        headless = &Engine::HeadlessBackend::Install(*runtime, 160, 90);
        // Drawing starts switched off; the screenshot test checks that it is off again after a
        // capture.
        headless->SetDrawing(false);
        MainThreadCaller::SetupTicker();
        std::string problem;
        remote = RemoteConsole::Start(RemoteConsoleOptions{}, *runtime, problem);
        // A fatal failure here keeps the test body from running, so tests may use `remote` without
        // checking it.
        ASSERT_TRUE(remote) << problem;
        // The bound of 50 lines is what the test of a late page counts on.
        Console::Startup(R"({"startup": true, "maxLogNum": 50})", nullptr, false);
        // The default options name no port here, so the real one is known only after the start.
        port = remote->Port();
    }
    void TearDown() override {
        // The server holds on to the runtime and the console's controller, so it goes before
        // either of them.
        remote.reset();
        Console::Shutdown();
        MainThreadCaller::DetachTicker();
        runtime.reset();
    }

    // Authorization has to stay at index 1: the token test overwrites headers[1] to change the
    // scheme's case.
    Headers Good() const { return {{"Host", Host()}, {"Authorization", "Bearer " + remote->Token()}}; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }

    // Runs frames until `request`, on a thread of its own, has its answer: requests that need the
    // main thread get it in the late phase of a frame, as in a running game.
    template <typename F>
    auto WhileFrames(F request) {
        // launch::async forces a real thread. A deferred task would never become ready in the loop
        // below and would run on this thread in get(), with no frames to serve it.
        auto answer = std::async(std::launch::async, request);
        // Limits how long frames are run, not the request itself: after 20 seconds the loop ends
        // and get() waits for whatever the exchange returns.
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (answer.wait_for(1ms) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            runtime->Step();
        return answer.get();
    }

    Reply Call(std::string method, std::string path, Headers headers, std::string body = {}) {
        // Captured by copy because the lambda runs on another thread; only the port is read
        // through `this`.
        return WhileFrames([=, this] { return Exchange(port, method, path, headers, body); });
    }

    TestSupport::TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::HeadlessBackend* headless = nullptr;
    std::unique_ptr<RemoteConsole> remote;
    int port = 0;
};

struct Route {
    const char* method;
    const char* path;
    const char* body;
};
// The last two entries match no route on purpose: they too must give 401 without a token, which
// shows that the token is checked before the path and method are looked up.
const Route kRoutes[] = {
    {"GET", "/api/stream", ""},
    {"GET", "/api/status", ""},
    {"GET", "/api/log", ""},
    {"POST", "/api/command", R"({"text": "help"})"},
    {"POST", "/api/suggest", R"({"text": "he"})"},
    {"GET", "/api/history", ""},
    {"GET", "/api/device", ""},
    {"GET", "/api/user", ""},
    {"GET", "/api/screenshot", ""},
    {"GET", "/no/such/route", ""},
    {"DELETE", "/api/log", ""},
};

TEST_F(RemoteConsoleTest, EveryRouteRefusesAMissingOrWrongToken) {
    const std::string token = remote->Token();
    // Same length as the real token and different only in its last character: a token ending in
    // "0" gets "1", and one with another ending gets "0", so the two can't be equal by chance.
    const std::string wrong = token.substr(0, token.size() - 1) + (token.back() == '0' ? '1' : '0');
    // In order: no token, one wrong character, one too many, one too few, another scheme, no
    // scheme, and the right token in a cookie, which does not count.
    const Headers refused[] = {
        {{"Host", Host()}},
        {{"Host", Host()}, {"Authorization", "Bearer " + wrong}},
        {{"Host", Host()}, {"Authorization", "Bearer " + token + "0"}},
        {{"Host", Host()}, {"Authorization", "Bearer " + token.substr(1)}},
        {{"Host", Host()}, {"Authorization", "Basic " + token}},
        {{"Host", Host()}, {"Authorization", token}},
        {{"Host", Host()}, {"Cookie", "token=" + token}},
    };
    for (const Route& route : kRoutes) {
        for (const Headers& headers : refused) {
            SCOPED_TRACE(std::string(route.method) + " " + route.path + " with " +
                         (headers.size() > 1 ? headers[1].first + ": " + headers[1].second : "no token"));
            // Sent without running frames, so a refusal must come from the server alone, without
            // the main thread.
            Reply reply = Exchange(port, route.method, route.path, headers, route.body);
            EXPECT_EQ(reply.status, 401);
            EXPECT_EQ(reply.body, "") << "a refusal says nothing more";
        }
    }
    // With the token every route answers (the stream is read elsewhere).
    for (const Route& route : kRoutes) {
        if (std::string_view(route.path) == "/api/stream") continue;
        SCOPED_TRACE(std::string(route.method) + " " + route.path);
        Headers headers = Good();
        headers[1].second = "bearer " + token;  // the scheme's case does not matter
        // Several of these routes wait for the main thread, so frames have to run until the answer
        // is there.
        Reply reply = Call(route.method, route.path, headers, route.body);
        EXPECT_NE(reply.status, 401);
        EXPECT_NE(reply.status, 0);
    }
    // The page is the one public thing, and it holds no token.
    Reply page = Exchange(port, "GET", "/", {{"Host", Host()}});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("KC.addPanel"), std::string::npos);
    EXPECT_EQ(page.body.find(token), std::string::npos);
    EXPECT_NE(page.head.find("Content-Security-Policy"), std::string::npos);
}

TEST_F(RemoteConsoleTest, HostAndOriginMustBeThisServers) {
    const std::string p = std::to_string(port);
    // One request's Host and Origin with the status expected. The accepted rows cover both
    // loopback names, any letter case and a Host without a port; an Origin must match in scheme,
    // host and port, with no path after it.
    struct Case {
        std::string host;
        std::string origin;  // empty: none sent
        int status;
    } cases[] = {
        {"127.0.0.1:" + p, "", 200},
        {"localhost:" + p, "", 200},
        {"LOCALHOST:" + p, "http://localhost:" + p, 200},
        {"127.0.0.1:" + p, "http://127.0.0.1:" + p, 200},
        {"127.0.0.1", "", 200},
        {"evil.example:" + p, "", 403},  // a name rebound to this machine
        {"127.0.0.1.evil.example:" + p, "", 403},
        {"127.0.0.1:" + std::to_string(port + 1), "", 403},
        {"", "", 403},
        {"127.0.0.1:" + p, "http://evil.example", 403},
        {"127.0.0.1:" + p, "http://127.0.0.1:" + p + "/page", 403},
        {"127.0.0.1:" + p, "https://127.0.0.1:" + p, 403},
        {"127.0.0.1:" + p, "null", 403},
        {"127.0.0.1:" + p, "http://localhost:" + std::to_string(port + 1), 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Host \"" + c.host + "\", Origin \"" + c.origin + "\"");
        // The token is right in every case, so a 403 can only come from the Host or the Origin.
        Headers headers = {{"Authorization", "Bearer " + remote->Token()}};
        if (!c.host.empty()) headers.emplace_back("Host", c.host);
        if (!c.origin.empty()) headers.emplace_back("Origin", c.origin);
        // The public page is held to the same Host and Origin rules as the API.
        for (const char* path : {"/api/status", "/"}) {
            Reply reply = Exchange(port, "GET", path, headers);
            EXPECT_EQ(reply.status, c.status) << path;
            EXPECT_EQ(reply.head.find("Access-Control-Allow"), std::string::npos) << "no CORS, ever";
        }
    }
    // A browser's preflight for a cross-site POST gets nothing that lets it through.
    Reply preflight = Exchange(
        port, "OPTIONS", "/api/command",
        {{"Host", Host()}, {"Origin", "http://evil.example"}, {"Access-Control-Request-Method", "POST"}});
    // The request has no token, yet the answer is 403 and not 401: the Origin is checked before
    // the token.
    EXPECT_EQ(preflight.status, 403);
    EXPECT_EQ(preflight.head.find("Access-Control-Allow"), std::string::npos);
}

TEST_F(RemoteConsoleTest, BodiesAndHeadersAreBounded) {
    // The run of "a" alone is as long as the limit, and the 12 characters of JSON around it push
    // the body over.
    Reply big = Exchange(port, "POST", "/api/command", Good(),
                         R"({"text": ")" + std::string(RequestGuard::MAX_BODY_BYTES, 'a') + "\"}");
    EXPECT_EQ(big.status, 413);
    Headers many = Good();
    // Each padding header takes half the limit, so neither is too large by itself; together with
    // the names and the other headers they exceed the total.
    many.emplace_back("X-Padding-1", std::string(RequestGuard::MAX_HEADER_BYTES / 2, 'p'));
    many.emplace_back("X-Padding-2", std::string(RequestGuard::MAX_HEADER_BYTES / 2, 'p'));
    EXPECT_EQ(Exchange(port, "GET", "/api/status", many).status, 431);
    // No body, an array, a number as the text, an unfinished string, a bare string and an object
    // without "text": each must give the same 400 rather than run something.
    for (const char* body :
         {"", "[]", "{\"text\": 3}", "{\"text\": \"a", "\"help\"", "{\"other\": \"help\"}"}) {
        SCOPED_TRACE(body);
        Reply reply = Exchange(port, "POST", "/api/command", Good(), body);
        EXPECT_EQ(reply.status, 400);
        // The message is itself inside JSON, so its quotes arrive with a backslash before each,
        // and the search has to include those backslashes.
        EXPECT_NE(reply.body.find("a string \\\"text\\\""), std::string::npos) << reply.body;
    }
}

// Written out by hand because a stream's answer has no end to wait for; the empty line closes the
// request's headers.
std::string StreamRequest(const std::string& host, const std::string& token) {
    return "GET /api/stream HTTP/1.1\r\nHost: " + host + "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
}

TEST_F(RemoteConsoleTest, EightPagesStreamAndTheNinthGets503) {
    // The clients are kept for the whole test: destroying one would close its connection and could
    // free a place.
    std::vector<std::unique_ptr<RawClient>> clients;
    int streaming = 0, refused = 0;
    // Ten tries go past the limit: with 8 places, 8 get a 200 and 2 get a 503.
    for (int k = 0; k < 10; ++k) {
        clients.push_back(std::make_unique<RawClient>(port));
        clients.back()->Send(StreamRequest(Host(), remote->Token()));
        // Reading up to the empty line waits for the server's decision, so each place is settled
        // before the next client asks.
        std::string head = clients.back()->Read(5s, "\r\n\r\n");
        if (head.starts_with("HTTP/1.1 200")) ++streaming;
        if (head.starts_with("HTTP/1.1 503")) ++refused;
    }
    EXPECT_EQ(streaming, EventHub::MAX_CLIENTS);
    EXPECT_EQ(refused, 10 - EventHub::MAX_CLIENTS);
    EXPECT_EQ(remote->Hub().ClientCount(), EventHub::MAX_CLIENTS);
    // Every streaming page sees the same line.
    Engine::Log::Info("to every page");
    runtime->Step();
    for (int k = 0; k < EventHub::MAX_CLIENTS; ++k)
        EXPECT_NE(clients[k]->Read(5s, "to every page").find("to every page"), std::string::npos) << k;
    // A page that leaves frees its place (found at its next heartbeat or line).
    clients[0]->Close();
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The count falls only once the server notices the closed socket, so lines are sent until it
    // does or 10 seconds have passed.
    while (remote->Hub().ClientCount() == EventHub::MAX_CLIENTS &&
           std::chrono::steady_clock::now() < deadline) {
        Engine::Log::Info("anyone there?");
        runtime->Step();
        std::this_thread::sleep_for(10ms);
    }
    RawClient late(port);
    late.Send(StreamRequest(Host(), remote->Token()));
    EXPECT_TRUE(late.Read(5s, "\r\n\r\n").starts_with("HTTP/1.1 200"));
}

// Sanitizers keep freed memory (ASan's quarantine) and shadow every address touched (TSan), so resident
// memory says nothing there; they run fewer lines, for the races and the errors.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Resident memory, from /proc.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, counted in pages, hence
    // the multiplication: 1000 pages of 4096 bytes are 4,096,000 bytes. If the file can't be
    // opened, both stay 0 and so does the result.
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(RemoteConsoleTest, APageThatReadsNothingCostsNeitherMemoryNorFrames) {
    // Reads the response headers and then nothing more, but stays connected, so the server has a
    // page whose data nobody takes.
    RawClient stalled(port);
    stalled.Send(StreamRequest(Host(), remote->Token()));
    ASSERT_TRUE(stalled.Read(5s, "\r\n\r\n").starts_with("HTTP/1.1 200"));
    // Warm up: the queues and the ring reach their working size first.
    for (int k = 0; k < 20000; ++k)
        Engine::Log::Info("warm-up line");
    runtime->Step();
    const std::size_t before = ResidentBytes();
    // A million lines in frames of 10,000 make 100 frames; under a sanitizer it is 100,000 lines
    // in 10 frames.
    const int kLines = kSanitized ? 100000 : 1000000, kPerFrame = 10000;
    std::string line = "a line the game logs, number ";
    for (int k = 0; k < kLines; ++k) {
        // 29 is the length of the fixed text, so this cuts off the last number before the next is
        // added. A changed text needs a changed length. Reusing the one string also keeps the
        // test's own allocations out of the measurement.
        line.resize(29);
        line += std::to_string(k);
        Engine::Log::Info(line);
        // True for the last line of each batch: k = 9999 is the first, then 19999.
        if (k % kPerFrame == kPerFrame - 1) runtime->Step();  // the frame goes on: nothing waits for the page
    }
    runtime->Step();
    EXPECT_GE(remote->Hub().Published(), static_cast<std::uint64_t>(kLines));
    // The hub's own limit, 8 MiB, holds under sanitizers too because it is counted by the hub and
    // not measured from the process.
    EXPECT_LE(remote->Hub().RetainedBytes(), std::size_t{8} << 20);
    // The sizes are unsigned, so if memory shrank a plain subtraction would wrap to a huge number.
    const std::size_t grown = ResidentBytes() > before ? ResidentBytes() - before : 0;
    // Kept, the lines would take over 120 MiB; the allocator's own slack stays well below 48.
    if (!kSanitized) {
        EXPECT_LT(grown, std::size_t{48} << 20) << "resident memory grew by " << grown << " bytes";
    }
}

TEST_F(RemoteConsoleTest, APostedCommandRunsOnTheMainThreadAndItsResultComesBackInTheStream) {
    // Plain variables are enough: the command writes them on the main thread, which is this one,
    // during the frames that Call runs.
    std::thread::id ranOn;
    int runs = 0;
    Console::AddCommand("probe", "records where it runs", [&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });
    // Opened before the command is posted, so its result arrives as a live event.
    RawClient stream(port);
    stream.Send(StreamRequest(Host(), remote->Token()));
    ASSERT_TRUE(stream.Read(5s, "\r\n\r\n").starts_with("HTTP/1.1 200"));

    Reply ran = Call("POST", "/api/command", Good(), R"({"text": "probe"})");
    EXPECT_EQ(ran.status, 200);
    EXPECT_EQ(ran.body, R"({"ran":true})");
    EXPECT_EQ(runs, 1);
    // Call sends the request from another thread and steps the frames here, so this id matches
    // only if the command was handed over to a frame.
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "commands run on the main thread";
    std::string events = stream.Read(5s, "Execute command success:probe");
    // An event is a line with its name followed by a data line of JSON.
    EXPECT_NE(events.find("event: log\ndata: {\"t\":"), std::string::npos) << events;
    EXPECT_NE(events.find(R"("l":5,"m":"<color=#1afa29>Execute command success:probe</color>")"),
              std::string::npos)
        << events;

    // A failing line stays out of the history and says why, as typed in the game.
    Reply failed = Call("POST", "/api/command", Good(), R"({"text": "probe 1"})");
    // "probe" takes no parameters, so "probe 1" fails on the parameter count and its action is not
    // run.
    EXPECT_EQ(failed.body, R"({"ran":false})");
    EXPECT_NE(stream.Read(5s, "console command take parameters error").find("probe->console command take"),
              std::string::npos);

    // The history is the in-game one, under its preference key.
    Reply history = Call("GET", "/api/history", Good());
    EXPECT_EQ(history.body, R"({"history":["probe"]})");
    // Reads the stored preference directly, so the history from the route and the saved one are
    // shown to agree.
    EXPECT_EQ(Engine::PreferenceStore::Current().GetString(ConsoleController::PrefsHistory), "probe");

    // Suggestions come from the in-game list's code, highlighting and all.
    Reply suggest = Call("POST", "/api/suggest", Good(), R"({"text": "pro"})");
    // The 21-character description is cut after 20, which turns "runs" into "run...".
    EXPECT_EQ(
        suggest.body,
        R"({"caret":1,"suggestions":[{"command":"probe","text":"<color=#FFCA00>probe</color>\nrecords where it run..."}]})");
}

TEST_F(RemoteConsoleTest, TheStreamStaysOpenWhileTheGameRestartsItsConsole) {
    RawClient stream(port);
    stream.Send(StreamRequest(Host(), remote->Token()));
    ASSERT_TRUE(stream.Read(5s, "\r\n\r\n").starts_with("HTTP/1.1 200"));
    Engine::Log::Info("before the restart");
    runtime->Step();
    EXPECT_NE(stream.Read(5s, "before the restart").find("before the restart"), std::string::npos);

    // Only the console goes away here; the runtime and the server keep running.
    Console::Shutdown();
    EXPECT_EQ(remote->Feed().Controller(), nullptr);
    // No frame is stepped before this read: the server announces the loss of the console by
    // itself.
    EXPECT_NE(stream.Read(5s, "\"console\":false").find("\"console\":false"), std::string::npos);
    Reply none = Call("GET", "/api/log", Good());
    // The token is right and the route exists, but with no console there is no log to give, so the
    // answer is 409.
    EXPECT_EQ(none.status, 409);

    // A bound of 20 in place of the fixture's 50 tells the new console's settings apart from the
    // old ones in the stream.
    Console::Startup(R"({"startup": true, "maxLogNum": 20})", nullptr, false);
    EXPECT_EQ(remote->Feed().Controller(), Console::Controller());
    Engine::Log::Info("after the restart");
    runtime->Step();
    std::string events = stream.Read(5s, "after the restart");
    EXPECT_NE(events.find("\"maxLogNum\":20,\"console\":true"), std::string::npos) << events;
    EXPECT_NE(events.find("after the restart"), std::string::npos) << events;
}

TEST_F(RemoteConsoleTest, APageThatConnectsLateGetsTheNewestLinesUpToTheLogsBound) {
    // Two frames of 60 lines; the console keeps 50, so the page gets the second frame's (whole frames
    // go out together; the page keeps the newest 50).
    for (const char* name : {"old line ", "new line "}) {
        for (int k = 0; k < 60; ++k)
            Engine::Log::Info(name + std::to_string(k) + ".");
        runtime->Step();
    }
    RawClient stream(port);
    stream.Send(StreamRequest(Host(), remote->Token()));
    // Reads to the last line sent, so that a missing "old line" means it was left out and not
    // merely still to come.
    std::string events = stream.Read(5s, "new line 59.");
    EXPECT_NE(events.find("new line 0."), std::string::npos) << events;
    EXPECT_NE(events.find("new line 59."), std::string::npos) << events;
    EXPECT_EQ(events.find("old line"), std::string::npos) << events;
}

// A game restarted in place runs on a fresh runtime; the server, its pages and their streams stay.
TEST_F(RemoteConsoleTest, ItFollowsTheFreshRuntimeOfAGameRestartedInPlace) {
    RawClient stream(port);
    stream.Send(StreamRequest(Host(), remote->Token()));
    ASSERT_TRUE(stream.Read(5s, "\r\n\r\n").starts_with("HTTP/1.1 200"));
    // Must come before the console and the runtime are taken down, because the server stays alive
    // through it. The rest follows TearDown's order.
    remote->LeaveRuntime();
    Console::Shutdown();
    MainThreadCaller::DetachTicker();
    // `auto` makes a copy, which is needed because the runtime that owns the options is destroyed
    // on the next line.
    auto options = runtime->Options();
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>(options);
    // A size other than the fixture's 160 by 90, so a screenshot shows which runtime it came from.
    Engine::HeadlessBackend::Install(*runtime, 200, 100).SetDrawing(false);
    MainThreadCaller::SetupTicker();
    Console::Startup(R"({"startup": true})", nullptr, false);
    // Called once the new backend, ticker and console are in place, so the server meets a complete
    // session.
    remote->FollowRuntime(*runtime);

    Engine::Log::Info("in the second session");
    runtime->Step();
    EXPECT_NE(stream.Read(5s, "in the second session").find("in the second session"), std::string::npos);
    Reply shot = Call("GET", "/api/screenshot", Good());
    ASSERT_EQ(shot.status, 200) << shot.body;
    // A PNG stores its width in bytes 16 to 19, highest first, so a width of 200 is found whole in
    // byte 19.
    EXPECT_EQ(static_cast<unsigned char>(shot.body[19]), 200) << "the new runtime's screen";
    Reply ran = Call("POST", "/api/command", Good(), R"({"text": "help"})");
    EXPECT_EQ(ran.body, R"({"ran":true})");
}

TEST_F(RemoteConsoleTest, ASecondServerOnTheSamePortFailsToStartSayingWhy) {
    RemoteConsoleOptions options;
    // Names the port that the fixture's server already holds.
    options.port = port;
    std::string problem;
    EXPECT_EQ(RemoteConsole::Start(options, *runtime, problem), nullptr) << "the port is not shared";
    EXPECT_NE(problem.find("cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use"),
              std::string::npos)
        << problem;
    // The failed one took nothing from the running one: its console attach point and its routes.
    Console::Shutdown();
    // The restart makes the console look for its attach point again; had the second server cleared
    // it, the feed would not see the new controller.
    Console::Startup(R"({"startup": true})", nullptr, false);
    EXPECT_EQ(remote->Feed().Controller(), Console::Controller());
    EXPECT_EQ(Call("GET", "/api/history", Good()).status, 200);
}

TEST_F(RemoteConsoleTest, SaveLogIsTheTextOfAllLog) {
    Engine::Log::Info("first");
    Engine::Log::Warning("second");
    runtime->Step();
    Reply log = Call("GET", "/api/log", Good());
    EXPECT_EQ(log.status, 200);
    // Compared with what the log window itself would save, so both ways of saving stay identical.
    EXPECT_EQ(log.body, Console::Controller()->GetLogWindow().SaveText());
    // A line logged with Info is saved under the heading DEBUG, with its text on the line below.
    EXPECT_NE(log.body.find(" DEBUG\nfirst\n"), std::string::npos) << log.body;
    EXPECT_NE(log.head.find("filename=\"all.log\""), std::string::npos);
}

TEST_F(RemoteConsoleTest, AScreenshotIsAPngOfTheFrameAndDrawingStopsAgain) {
    Reply shot = Call("GET", "/api/screenshot", Good());
    ASSERT_EQ(shot.status, 200) << shot.body;
    // Covers the highest byte read below, number 23, and is fatal so that those reads stay in
    // range.
    ASSERT_GT(shot.body.size(), 24u);
    // The length is given explicitly, so the comparison covers exactly the 8 bytes of the PNG
    // signature.
    EXPECT_EQ(shot.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Reads four bytes, highest first. The casts matter where char is signed: the byte 160 would
    // otherwise be -96 and spoil the sum.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(shot.body[at]) << 24) |
               (static_cast<unsigned char>(shot.body[at + 1]) << 16) |
               (static_cast<unsigned char>(shot.body[at + 2]) << 8) |
               static_cast<unsigned char>(shot.body[at + 3]);
    };
    // The width follows the 8-byte signature and the first chunk's 4-byte length and 4-byte type;
    // the height comes 4 bytes later.
    EXPECT_EQ(be32(16), 160);
    EXPECT_EQ(be32(20), 90);
    // The capture switched drawing on, and it is given two more frames to go off again.
    runtime->Step();
    runtime->Step();
    EXPECT_FALSE(runtime->Backend().GetRenderer()->Drawing())
        << "a run that drew nothing goes back to drawing nothing";
}

TEST_F(RemoteConsoleTest, TheDeviceAndUserPagesAreTheInGameSections) {
    // Registered in C++ through the console, and the route shows it with no further setup on the
    // server.
    Console::AddUserInfo(Log::InfoAction([](InfoMap& map) { map.Set("Player", "Ada"); }));
    Reply user = Call("GET", "/api/user", Good());
    EXPECT_EQ(user.body,
              R"({"sections":[{"title":"User Information","expanded":true,"rows":[["Player","Ada"]]}]})");
    // Only the presence of the titles is checked, since the values depend on the machine. The
    // brace before "title" ties each match to the start of an object, so a value with the same
    // words does not count.
    Reply device = Call("GET", "/api/device", Good());
    for (const char* title :
         {"Profiler Information", "Application Information", "Path Information", "System Information",
          "Screen Information", "Graphics Information", "Input Information"})
        EXPECT_NE(device.body.find(std::string("{\"title\":\"") + title + "\""), std::string::npos) << title;
}

}  // namespace
}  // namespace Core::Log::Remote
