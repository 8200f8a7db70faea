/*
 * Sends HTTP requests to real servers on loopback and compares what the server received, what the
 * callback was given and what was logged. The fixture holds the server, the log capture and the
 * list of reports: Recorder() makes a callback that appends to the list, and WaitForReports()
 * steps the runtime until enough have come. Tests that need other options replace the runtime
 * before they send. A raw socket server stands in where a connection must close without an answer,
 * and the last test covers the choice of a local IPv4 address.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.hpp"
#include "net/http_get_task.hpp"
#include "net/http_local_ip.hpp"
#include "net/http_post_task.hpp"
#include "net/http_util.hpp"
#include "platform/web/frames.hpp"
#include "platform/web/loopback_server.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using Core::HttpUtil;

// A raw HTTP/1.1 server on loopback that answers "/ok" and keeps the connection open, and reads
// "/drop" and closes the connection without an answer. Connections are served one at a time.
class DroppingServer {
  public:
    DroppingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and `bind` picks a free one; `getsockname` below reads back
        // which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("DroppingServer: cannot listen");
        port_ = ntohs(address.sin_port);
        // Started last, when the socket already listens and the port is known.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: the shutdown makes `accept` fail, which ends Serve, and the descriptor is
    // closed only after the join, so the thread cannot use a number that is already closed or
    // given out again. A connection that is still open is served to its end before the join
    // returns.
    ~DroppingServer() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the accept
        thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Drops() const { return drops_.load(); }

  private:
    // Stays with one client until it closes, a read or write fails, or it asks for "/drop". A
    // second client waits in the listen queue until then. Returns when `accept` fails.
    void Serve() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            // Kept across reads, as a request head can arrive in parts and one read can hold more
            // than one head.
            std::string pending;
            char buffer[4096];
            for (bool open = true; open;) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                pending.append(buffer, static_cast<std::size_t>(n));
                // Handles each complete head in `pending`; the 4 is the length of the blank line
                // that ends it. Bodies are not skipped, so this suits only requests without one,
                // such as GET.
                for (std::size_t end; open && (end = pending.find("\r\n\r\n")) != std::string::npos;) {
                    const std::string head = pending.substr(0, end);
                    pending.erase(0, end + 4);
                    // The spaces on both sides match the whole target in "GET /drop HTTP/1.1"; a
                    // path like "/dropped" would not count.
                    if (head.find(" /drop ") != std::string::npos) {
                        ++drops_;
                        open = false;
                    } else {
                        // The Content-Length tells the client where the reply ends, as the
                        // connection stays open after it.
                        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
                        if (::write(client, reply.data(), reply.size()) < 0) open = false;
                    }
                }
            }
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic, as the server thread counts while the test thread reads.
    std::atomic<int> drops_{0};
    std::thread thread_;
};

struct Report {
    bool res;
    std::string data;
    std::string url;
    // Lets the tests compare whole lists of reports, which checks the number and the order as well
    // as the fields.
    friend bool operator==(const Report&, const Report&) = default;
};

std::string ContentLine(const std::string& url, const std::string& error, const std::string& content) {
    return "Http Recv:" + url + ",Error:" + error + ",Content:" + content;
}

// The completion line of a reply with `body` as the running build writes it: a development build shows
// the body, a release build only its length.
std::string RecvLine(const std::string& url, const std::string& error, const std::string& body) {
    if (Engine::Application::IsDebugBuild()) return ContentLine(url, error, body);
    return "Http Recv:" + url + ",Error:" + error + ",Length:" + std::to_string(body.size());
}

class HttpTaskTest : public TestSupport::RuntimeTest {
  protected:
    HttpTaskTest()
        : server([this](httplib::Server& s) {
              s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content("hello", "text/plain");
              });
              s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
                  // The length is given because the text holds a zero byte, where a plain literal
                  // would end. The bytes are not valid UTF-8: 0xff never occurs in it, and 0xc3
                  // would need a continuation byte in place of "(".
                  res.set_content(std::string("\xff\x00\xc3(", 4), "application/octet-stream");
              });
              // The path chooses the status: "/status/404" answers 404. The body is fixed, so a
              // test can tell it from the status line that the callback gets.
              s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                  res.status = std::stoi(req.matches[1]);
                  res.set_content("failure body", "text/plain");
              });
              s.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
                  // The first request sees 0 and fails; every later one succeeds. A task that
                  // sends twice therefore leaves the counter at 2.
                  if (flakyCalls++ == 0) {
                      res.status = 503;
                      res.set_content("down", "text/plain");
                  } else {
                      res.set_content("recovered", "text/plain");
                  }
              });
              s.Get("/large", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content(std::string(100000, 'x'), "text/plain");
              });
              // 3145728 bytes, three times the limit of 1048576 that the body limit test sets.
              s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content(std::string(3u << 20, 'y'), "text/plain");
              });
              s.Post("/always-500",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
          }) {}

    // The strings are copied, so the reports stay usable after the callback has returned. The list
    // has no lock: the callbacks have to run on the test's thread while it steps frames.
    Core::HttpCompletedAction Recorder() {
        return [this](bool res, const std::string& data, const std::string& url) {
            reports.push_back({res, data, url});
        };
    }

    // Runs frames until `count` reports arrived, then a few more to catch a report too many.
    void WaitForReports(std::size_t count = 1) {
        // A failed ASSERT leaves only this helper, not the calling test. Tests that index
        // `reports` therefore assert its size first.
        ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return reports.size() >= count; }));
        Frames(5);
    }

    // Declared before the server, so it is built earlier and destroyed later than the handler that
    // counts with it.
    std::atomic<int> flakyCalls{0};
    WebTest::LoopbackServer server;
    TestSupport::LogCapture log;
    std::vector<Report> reports;
};

TEST_F(HttpTaskTest, ErrorStatusIsSentTwiceThenLoggedAndReportedAsFailure) {
    for (const auto& [status, error] :
         {std::pair{404, "HTTP/1.1 404 Not Found"}, std::pair{500, "HTTP/1.1 500 Internal Server Error"}}) {
        SCOPED_TRACE(status);
        reports.clear();
        log.Clear();
        const std::string path = "/status/" + std::to_string(status);
        const std::string url = server.Url(path);
        HttpUtil::Get(url, Recorder());
        WaitForReports();
        // One send and one retry, yet a single report and a single log line follow.
        EXPECT_EQ(server.RequestsFor(path).size(), 2u);
        // The callback gets the status line as its data, not the reply's body. The body goes to
        // the log line, where a release build shows only its length, here 12.
        EXPECT_EQ(reports, (std::vector<Report>{{false, error, url}}));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{RecvLine(url, error, "failure body")}));
        // A failed request is logged as an ordinary message, not as a warning or an error.
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Log);
    }
}

TEST_F(HttpTaskTest, FailureThenSuccessReportsOnlyTheSuccess) {
    const std::string url = server.Url("/flaky");
    HttpUtil::Get(url, Recorder());
    WaitForReports();
    EXPECT_EQ(flakyCalls.load(), 2);
    EXPECT_EQ(reports, (std::vector<Report>{{true, "recovered", url}}));
    // The 503 of the first attempt leaves no trace: neither a report nor a line in the log.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{RecvLine(url, "", "recovered")}));
}

// The completion line shows a bounded prefix of a large body and its size (a release build: its length);
// the callback gets all of it.
TEST_F(HttpTaskTest, ALargeBodyIsLoggedAsAPrefixAndItsSize) {
    const std::string url = server.Url("/large");
    HttpUtil::Get(url, Recorder());
    WaitForReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].data.size(), 100000u);
    const auto lines = log.Messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              Engine::Application::IsDebugBuild()
                  ? ContentLine(url, "",
                                std::string(Core::HttpTask::MAX_LOGGED_CONTENT, 'x') + "... (100000 bytes)")
                  : RecvLine(url, "", reports[0].data));
}

// A release build logs how long the reply was, never its text (it may hold a token).
TEST_F(HttpTaskTest, AReleaseBuildLogsTheLengthOfTheBodyNotItsText) {
    // The runtime of the fixture is destroyed before another is built with changed options, so the
    // two never exist side by side. The server, the log capture and the reports are kept.
    runtime.reset();
    auto options = TestSupport::TestRuntimeOptions(dir);
    options.debugBuild = false;
    runtime = std::make_unique<Engine::Runtime>(std::move(options));
    const std::string url = server.Url("/ok");
    HttpUtil::Get(url, Recorder());
    WaitForReports();
    EXPECT_EQ(reports, (std::vector<Report>{{true, "hello", url}}));
    // Spelled out and not built with RecvLine, which follows the running build and would accept
    // the body's text if the option had no effect. "hello" has 5 bytes.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Http Recv:" + url + ",Error:,Length:5"}));
}

// A token in the query string never reaches the log, in either build; the callback still gets the URL
// as it was asked for.
TEST_F(HttpTaskTest, TheCompletionLineMasksTheQueryAndDropsTheFragmentInEveryBuild) {
    for (const bool debugBuild : {true, false}) {
        SCOPED_TRACE(debugBuild ? "development build" : "release build");
        runtime.reset();
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.debugBuild = debugBuild;
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        reports.clear();
        log.Clear();
        const std::string url = server.Url("/ok") + "?token=s3cr3t&page=2#session=abc";
        HttpUtil::Get(url, Recorder());
        WaitForReports();
        EXPECT_EQ(reports, (std::vector<Report>{{true, "hello", url}}));
        // Each value is masked while the names stay, and "#session=abc" is gone.
        const std::string shown = server.Url("/ok") + "?token=***&page=***";
        EXPECT_EQ(log.Messages(),
                  (std::vector<std::string>{debugBuild ? RecvLine(shown, "", "hello")
                                                       : "Http Recv:" + shown + ",Error:,Length:5"}));
        EXPECT_EQ(log.CountContaining("s3cr3t"), 0u);
    }
}

// A reply over the body limit (a setting) fails, once, with a text that says so.
TEST_F(HttpTaskTest, ABodyOverTheLimitFailsOnceWithAClearError) {
    runtime.reset();
    auto options = TestSupport::TestRuntimeOptions(dir);
    // 1048576 bytes, the number that the error text below has to name.
    options.settings.httpMaxBodySize = 1u << 20;
    runtime = std::make_unique<Engine::Runtime>(std::move(options));
    const std::string url = server.Url("/huge");
    HttpUtil::Get(url, Recorder());
    WaitForReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].res);
    EXPECT_EQ(
        reports[0].data,
        "the response body is larger than the limit of 1048576 bytes (setting \"httpMaxBodySize\"); the "
        "transfer was stopped");
    EXPECT_EQ(log.CountContaining("Http Recv:" + url), 1u);
}

TEST_F(HttpTaskTest, ABodyThatIsNotUtf8IsPassedOnByteExact) {
    HttpUtil::Get(server.Url("/bytes"), Recorder());
    WaitForReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].res);
    EXPECT_EQ(reports[0].data, std::string("\xff\x00\xc3(", 4));
}

TEST_F(HttpTaskTest, CallbacksRunInTheOrderAddedWithTheSameArguments) {
    std::vector<std::string> order;
    std::vector<Report> seen;
    // Makes a callback that notes its name and arguments. `name` is captured by value, as the
    // parameter is gone once `record` returns; the two lists outlive the task's callbacks and are
    // captured by reference.
    auto record = [&](const char* name) {
        return Core::HttpCompletedAction(
            [&, name](bool res, const std::string& data, const std::string& url) {
                order.push_back(name);
                seen.push_back({res, data, url});
            });
    };
    // Kept in a variable because Remove has to be given the same callback as Add; a second call of
    // `record` would make another one.
    const Core::HttpCompletedAction removed = record("removed");
    auto task = std::make_shared<Core::HttpGetTask>(server.Url("/ok"));
    task->CompletedAction.Add(record("first"));
    task->CompletedAction.Add(removed);
    task->CompletedAction.Add(record("second"));
    task->CompletedAction.Remove(removed);
    task->Get();
    task.reset();  // the pending request keeps it

    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return !order.empty(); }));
    // The wait ends at the first callback, so these frames give an unwanted further call time to
    // show up.
    Frames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], (Report{true, "hello", server.Url("/ok")}));
}

// libcurl resends by itself when a kept-alive connection turns out closed; that resend counts as the
// task's retry, so the server sees the request at most twice.
TEST_F(HttpTaskTest, ARequestReachesTheServerAtMostTwice) {
    DroppingServer dropping;
    HttpUtil::Get(dropping.Url("/ok"), Recorder());  // leaves a kept-alive connection behind
    WaitForReports();
    ASSERT_EQ(reports, (std::vector<Report>{{true, "ok", dropping.Url("/ok")}}));
    HttpUtil::Get(dropping.Url("/drop"), Recorder());
    // The report of "/ok" is still in the list, so the second request is done when there are two.
    WaitForReports(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1].res);
    // One for the first send and one for the resend. A retry by the task on top of libcurl's own
    // would raise the count above 2.
    EXPECT_EQ(dropping.Drops(), 2);
}

TEST_F(HttpTaskTest, ATaskWithoutCallbackStillSendsRetriesAndLogs) {
    const std::string url = server.Url("/status/404");
    HttpUtil::Get(url, {});
    // Without a callback, the log line is the only sign that the task has finished.
    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return log.CountContaining("Http Recv:") > 0; }));
    Frames(5);
    EXPECT_EQ(server.RequestsFor("/status/404").size(), 2u);
    EXPECT_EQ(log.CountContaining("Http Recv:"), 1u);
}

TEST_F(HttpTaskTest, ATaskLivesUntilItHasReportedAndNoLonger) {
    // "/flaky" fails once, so the task has to stay alive through its retry and not only through
    // the first attempt.
    auto task = std::make_shared<Core::HttpGetTask>(server.Url("/flaky"));
    std::weak_ptr<Core::HttpGetTask> weak = task;
    task->CompletedAction.Add(Recorder());
    task->Get();
    task.reset();
    // The test has given up its own pointer, so what keeps the task alive now is the pending
    // request.
    EXPECT_FALSE(weak.expired());
    WaitForReports();
    EXPECT_TRUE(weak.expired());
}

// A task on the stack has no shared owner that a pending request could hold on to, so Get() has to
// throw.
TEST_F(HttpTaskTest, ATaskNotOwnedBySharedPtrCannotBeSent) {
    Core::HttpGetTask task(server.Url("/ok"));
    EXPECT_THROW(task.Get(), Engine::InvalidOperationException);
}

TEST_F(HttpTaskTest, AThrowingCallbackStillMeansExactlyOneReport) {
    int calls = 0;
    auto task = std::make_shared<Core::HttpGetTask>(server.Url("/ok"));
    task->CompletedAction.Add([&](bool, const std::string&, const std::string&) {
        ++calls;
        throw std::runtime_error("callback failed");
    });
    task->CompletedAction.Add([&](bool, const std::string&, const std::string&) { ++calls; });
    task->Get();
    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return calls > 0; }));
    Frames(5);
    // Still 1: the throw keeps the second callback from running, and the task does not report
    // again. The exception ends up in the log, not in the frame loop.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.CountContaining("callback failed"), 1u);
}

TEST_F(HttpTaskTest, TextPostSendsTheExactBytesAsJsonOnBothAttempts) {
    // The name holds two UTF-8 characters of three bytes each, which would show any re-encoding or
    // escaping on the way.
    const std::string text = "{\"name\":\"\xe5\x90\x8d\xe5\xad\x97\",\"n\":1}";
    // The constant failure forces the second attempt, so the bodies of both can be compared.
    const std::string url = server.Url("/always-500");
    HttpUtil::Post(url, text, Recorder());
    WaitForReports();
    auto received = server.RequestsFor("/always-500");
    ASSERT_EQ(received.size(), 2u);
    for (const auto& r : received) {
        EXPECT_EQ(r.body, text);
        EXPECT_EQ(r.contentType, "application/json");
    }
    EXPECT_EQ(reports, (std::vector<Report>{{false, "HTTP/1.1 500 Internal Server Error", url}}));
}

TEST_F(HttpTaskTest, MapAndFormPostsResendTheSameFields) {
    // The space and the "&" have to be encoded to survive a form body, and one field has a name
    // and a value outside ASCII.
    const std::map<std::string, std::string> fields = {
        {"a", "1"}, {"b", "x y&z"}, {"\xe5\x90\x8d", "\xe5\x80\xbc"}};
    HttpUtil::Post(server.Url("/always-500"), fields, Recorder());
    WaitForReports();
    auto mapRequests = server.RequestsFor("/always-500");
    ASSERT_EQ(mapRequests.size(), 2u);
    for (const auto& r : mapRequests) {
        // httplib keeps the decoded parameters in a multimap, so they are copied into a map to
        // compare them with the fields sent.
        EXPECT_EQ((std::map<std::string, std::string>(r.params.begin(), r.params.end())), fields);
    }

    Engine::WebForm form;
    form.AddField("player", "7");
    // The length is given because the first byte is zero; a plain literal would come out empty.
    form.AddBinaryData("save", std::string("\x00\x01\xff", 3), "save.bin");
    HttpUtil::Post(server.Url("/always-500"), form, Recorder());
    WaitForReports(2);
    auto all = server.RequestsFor("/always-500");
    ASSERT_EQ(all.size(), 4u);
    // The server keeps all requests of the test: 0 and 1 came from the map, 2 and 3 are the two
    // attempts with the form.
    for (std::size_t i = 2; i < 4; ++i) {
        ASSERT_EQ(all[i].files.size(), 2u);
        EXPECT_EQ(all[i].files.find("player")->second.content, "7");
        EXPECT_EQ(all[i].files.find("save")->second.content, std::string("\x00\x01\xff", 3));
        EXPECT_EQ(all[i].files.find("save")->second.filename, "save.bin");
    }
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(HttpTaskTest, TransferFailuresAreReportedThroughTheCallbackOnly) {
    WebTest::RefusingPort refusing;
    // A refused connection, an empty URL, text that is no URL, an IPv6 address without its closing
    // bracket, and a scheme that is not HTTP. None may throw from Get; each has to end in one
    // report.
    const std::vector<std::string> urls = {refusing.Url("/refused"), "", "not a url", "http://[::1/",
                                           "gopher://127.0.0.1/"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        reports.clear();
        log.Clear();
        ASSERT_NO_THROW(HttpUtil::Get(url, Recorder()));
        WaitForReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports[0].res);
        EXPECT_FALSE(reports[0].data.empty());
        EXPECT_EQ(reports[0].url, url);
        // The log line has to carry the same error text as the callback. There is no body, so a
        // release build writes a length of 0.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{RecvLine(url, reports[0].data, "")}));
    }
}

TEST_F(HttpTaskTest, PendingTasksAreDroppedSilentlyWhenTheRuntimeGoesAway) {
    WebTest::SilentListener silent;
    HttpUtil::Get(silent.Url("/"), Recorder());
    Frames(3);
    // The request is still under way here; destroying the runtime must end it without a call of
    // the callback.
    runtime.reset();
    EXPECT_TRUE(reports.empty());
}

TEST(HttpLocalIp, FirstIpv4AddressInListOrder) {
    // Returns a bare `new`; the caller has to take ownership, as the unique_ptrs below do.
    auto v4 = [](const char* text) {
        auto* a = new sockaddr_in{};
        a->sin_family = AF_INET;
        inet_pton(AF_INET, text, &a->sin_addr);
        return a;
    };
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "fe80::1", &v6.sin6_addr);
    std::unique_ptr<sockaddr_in> a(v4("10.0.0.7")), b(v4("192.168.1.2"));

    addrinfo last{};
    last.ai_family = AF_INET;
    last.ai_addr = reinterpret_cast<sockaddr*>(b.get());
    addrinfo middle{};
    middle.ai_family = AF_INET;
    middle.ai_addr = reinterpret_cast<sockaddr*>(a.get());
    middle.ai_next = &last;
    addrinfo first{};
    first.ai_family = AF_INET6;
    first.ai_addr = reinterpret_cast<sockaddr*>(&v6);
    first.ai_next = &middle;
    // The IPv6 entry is skipped, and the first IPv4 entry wins over the later one.
    EXPECT_EQ(Core::FirstIpv4Address(&first), "10.0.0.7");

    // A copy of the head with its link cut: a list with IPv6 only gives no address, and so does a
    // null list.
    addrinfo onlyV6 = first;
    onlyV6.ai_next = nullptr;
    EXPECT_EQ(Core::FirstIpv4Address(&onlyV6), std::nullopt);
    EXPECT_EQ(Core::FirstIpv4Address(nullptr), std::nullopt);

    // On this host: none, or a well-formed IPv4 text.
    if (auto ip = HttpUtil::GetLocalIp()) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, ip->c_str(), &parsed), 1) << *ip;
    }
}

}  // namespace
