/*
 * Exercises WebRequest end to end against local servers: a request is built, sent and driven by
 * stepping the runtime until it is done, then the test checks the client's result and, where it
 * matters, what the server recorded. The fixture supplies the runtime and an HTTP server with
 * shared routes, while failure cases bring their own sockets or TLS server. Completion is expected
 * in a later frame, so a test that waits for a result must keep running frames. The tests outside
 * the fixture check the body buffer alone and sending with no runtime.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/exceptions.hpp"
#include "platform/web/frames.hpp"
#include "platform/web/loopback_server.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "web/response_body.hpp"
#include "web/web_request.hpp"
#include "web/web_request_async_operation.hpp"

namespace {

using Engine::WebRequest;
using WebTest::LoopbackServer;

// The explicit length keeps the NUL byte; without it the string would end after 8 bytes instead of
// 20. The bytes that are not valid UTF-8 would show up any re-encoding on the way.
const std::string kBinaryBody("caf\xc3\xa9 \xff\xfe\x00\x01 not UTF-8", 20);

void Routes(httplib::Server& server) {
    server.Get("/body", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kBinaryBody, "application/octet-stream");
    });
    // The captured digits become the status, so /status/404 answers 404 with the same body as a
    // success.
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status body", "text/plain");
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    server.Get("/to-body",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/body"); });
    server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        // No length, and never an end: only the client can stop it.
        res.set_chunked_content_provider("application/octet-stream",
                                         [](std::size_t, httplib::DataSink& sink) {
                                             static const std::string chunk(64 * 1024, 'e');
                                             // write() returns false once the connection is gone,
                                             // which ends the provider. Each call sends 65,536
                                             // bytes, so the second one (131,072 in all) passes
                                             // the 100,000-byte limit used below.
                                             return sink.write(chunk.data(), chunk.size());
                                         });
    });
    server.Get("/declared", [](const httplib::Request&, httplib::Response& res) {
        // set_content declares a Content-Length of 300000, so the client can refuse before it
        // reads the body.
        res.set_content(std::string(300000, 'd'), "application/octet-stream");
    });
    server.Get("/many-headers", [](const httplib::Request&, httplib::Response& res) {
        // Each line is only about 1,000 bytes, far below the line limit, but 600 of them exceed
        // 600,000 bytes and so pass the 256 KiB (262,144 bytes) total.
        for (int i = 0; i < 600; ++i)
            res.set_header("X-Header-" + std::to_string(i), std::string(1000, 'h'));
        res.set_content("small", "text/plain");
    });
    server.Get("/long-header", [](const httplib::Request&, httplib::Response& res) {
        // A single line of 1,048,576 bytes, past the 100 KiB line limit on its own.
        res.set_header("X-Long", std::string(1 << 20, 'l'));
        res.set_content("small", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
}

class WebRequestTest : public TestSupport::RuntimeTest {
  protected:
    // Sends and runs frames until the request is done.
    void SendAndWait(const std::shared_ptr<WebRequest>& request) {
        auto operation = request->SendWebRequest();
        // A failed ASSERT returns from this helper only, so the calling test goes on to its own
        // checks and cleanup.
        ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return request->IsDone(); }));
    }

    // GoogleTest builds a new fixture for each test, so the recorded requests start empty and
    // their counts concern one test only.
    LoopbackServer server{Routes};
};

TEST_F(WebRequestTest, GetDeliversTheBodyByteExactOnTheMainThreadInALaterFrame) {
    auto request = WebRequest::Get(server.Url("/body"));
    request->SetRequestHeader("X-Token", "abc");
    request->SetRequestHeader("x-token", "def");  // same header, replaced
    auto operation = request->SendWebRequest();
    int completions = 0;
    bool onMainThread = false;
    // Adding the handler after sending is early enough, because completion waits for a later
    // frame.
    operation->completed.Add([&](Engine::WebRequestAsyncOperation& done) {
        ++completions;
        onMainThread = Engine::Log::IsMainThread();
        EXPECT_EQ(done.GetWebRequest(), request);
    });
    EXPECT_FALSE(request->IsDone());  // never completes inside the call that sent it

    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return completions > 0; }));
    // The extra frames would reveal a handler that is called again after the first completion.
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), kBinaryBody);

    auto received = server.RequestsFor("/body");
    ASSERT_EQ(received.size(), 1u);
    // The header map ignores case and keeps duplicates, so a count of 1 proves that "x-token"
    // replaced "X-Token" rather than being sent beside it.
    EXPECT_EQ(received[0].headers.count("X-Token"), 1u);
    EXPECT_EQ(received[0].headers.find("X-Token")->second, "def");
}

TEST_F(WebRequestTest, StatusesFromFourHundredAreHttpErrorsThatKeepTheBody) {
    struct Case {
        int status;
        bool httpError;
        std::string error;
    };
    // 399 and 400 sit on either side of the error boundary. The 399 reply has no Location header,
    // so there is nothing to follow and it counts as a plain success. For 499 the expected error
    // ends after the code, with no reason phrase.
    const std::vector<Case> cases = {
        {200, false, ""},
        {399, false, ""},
        {400, true, "HTTP/1.1 400 Bad Request"},
        {404, true, "HTTP/1.1 404 Not Found"},
        {499, true, "HTTP/1.1 499"},
        {500, true, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto request = WebRequest::Get(server.Url("/status/" + std::to_string(c.status)));
        SendAndWait(request);
        EXPECT_EQ(request->IsHttpError(), c.httpError);
        EXPECT_FALSE(request->IsNetworkError());
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(request->Text(), "status body");
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyToHttp) {
    auto followed = WebRequest::Get(server.Url("/to-body"));
    SendAndWait(followed);
    EXPECT_EQ(followed->Text(), kBinaryBody);

    // Had the file URL been followed, Text() would hold a local file's content; the redirect must
    // fail as a network error and leave the body empty.
    auto toFile = WebRequest::Get(server.Url("/to-file"));
    SendAndWait(toFile);
    EXPECT_TRUE(toFile->IsNetworkError());
    EXPECT_EQ(toFile->Text(), "");
}

TEST_F(WebRequestTest, PostBodiesArriveAsBuilt) {
    auto text = WebRequest::Post(server.Url("/echo"), std::string("a=1&b=\xe5\x90\x8d"));
    SendAndWait(text);

    // The second value contains the separators & and = as well as %, so it survives only if it is
    // escaped: a bare & would split it into two fields. The last pair covers names and values
    // outside ASCII.
    const std::map<std::string, std::string> fields = {{"plain", "1"}, {"tricky", "x y&z=%"}, {"名", "值"}};
    auto map = WebRequest::Post(server.Url("/echo"), fields);
    SendAndWait(map);

    Engine::WebForm form;
    form.AddField("field", "value");
    form.AddBinaryData("file", std::string("\x00\xff\x10", 3), "blob.bin", "application/x-blob");
    auto multipart = WebRequest::Post(server.Url("/echo"), form);
    SendAndWait(multipart);

    // The request starts as a multipart form; SetUploadData must then replace that body, and the
    // explicit header its content type.
    auto raw = WebRequest::Post(server.Url("/echo"), form);
    raw->SetUploadData(std::string("{\"k\":\"\xe5\x80\xbc\"}"));
    raw->SetRequestHeader("Content-Type", "application/json");
    SendAndWait(raw);

    // Each request finished before the next was sent, so the indexes 0 to 3 follow the order
    // above.
    auto received = server.RequestsFor("/echo");
    ASSERT_EQ(received.size(), 4u);

    EXPECT_EQ(received[0].body, "a=1&b=\xe5\x90\x8d");
    EXPECT_EQ(received[0].contentType, WebRequest::kFormUrlEncoded);

    EXPECT_EQ(received[1].contentType, WebRequest::kFormUrlEncoded);
    // Comparing the fields as the server decoded them checks the meaning without fixing one
    // escaped spelling, such as + or %20 for a space.
    std::map<std::string, std::string> decoded(received[1].params.begin(), received[1].params.end());
    EXPECT_EQ(decoded, fields);

    // rfind with position 0 is a prefix test; the boundary parameter that follows varies.
    EXPECT_EQ(received[2].contentType.rfind("multipart/form-data", 0), 0u);
    ASSERT_EQ(received[2].files.size(), 2u);
    EXPECT_EQ(received[2].files.find("field")->second.content, "value");
    EXPECT_EQ(received[2].files.find("file")->second.content, std::string("\x00\xff\x10", 3));
    EXPECT_EQ(received[2].files.find("file")->second.filename, "blob.bin");
    EXPECT_EQ(received[2].files.find("file")->second.content_type, "application/x-blob");

    EXPECT_EQ(received[3].body, "{\"k\":\"\xe5\x80\xbc\"}");
    EXPECT_EQ(received[3].contentType, "application/json");
    EXPECT_EQ(raw->Text(), received[3].body);
}

TEST_F(WebRequestTest, TransferFailuresAreNetworkErrors) {
    // Both sockets must live until the loop ends: one keeps its port bound so that connecting is
    // refused, the other keeps connections open without an answer.
    WebTest::RefusingPort refusing;
    WebTest::SilentListener silent;
    struct Case {
        std::string name;
        std::string url;
        int timeout;
    };
    // Malformed URLs are expected to fail like transfers do, through a completed request and not
    // an exception from Get or SendWebRequest. The silent case can end only by its timeout, hence
    // the 1. The name under .invalid is reserved never to resolve. The last URL passes its length
    // of 22, since the NUL at index 17 would otherwise cut it down to a valid address.
    const std::vector<Case> cases = {
        {"refused", refusing.Url("/"), 0},
        {"timed out", silent.Url("/"), 1},
        {"empty", "", 0},
        {"not a URL", "not a url at all", 0},
        {"unclosed IPv6 literal", "http://[::1/", 0},
        {"other protocol", "ftp://127.0.0.1/file", 0},
        {"unresolvable host", "http://kestrune-test.invalid/", 10},
        {"embedded NUL", std::string("http://127.0.0.1/\0evil", 22), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(c.url);
        request->Timeout(c.timeout);
        SendAndWait(request);
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_FALSE(request->IsHttpError());
        EXPECT_FALSE(request->Error().empty());
    }
}

TEST_F(WebRequestTest, BadArgumentsAndMisuseThrow) {
    auto request = WebRequest::Get(server.Url("/body"));
    for (std::string_view name : {"", "Two Words", "Colon:", "Line\r\nBreak"}) {
        EXPECT_THROW(request->SetRequestHeader(name, "v"), Engine::ArgumentException) << name;
    }
    // A line break in the value would end the header and start a second one, so the value is
    // checked as well as the name.
    EXPECT_THROW(request->SetRequestHeader("X-Ok", "a\r\nInjected: 1"), Engine::ArgumentException);
    EXPECT_THROW(request->Timeout(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Engine::WebForm().AddField("", "v"), Engine::ArgumentException);

    // No frame runs after this call, so the request is still pending when the next three calls try
    // to resend or change it.
    request->SendWebRequest();
    EXPECT_THROW(request->SendWebRequest(), Engine::InvalidOperationException);
    EXPECT_THROW(request->SetRequestHeader("X-Late", "1"), Engine::InvalidOperationException);
    EXPECT_THROW(request->Timeout(3), Engine::InvalidOperationException);
}

TEST_F(WebRequestTest, ThrowingHandlerIsLoggedAndOthersStillComplete) {
    // The capture must exist before the handler throws, or the two log counts below would miss the
    // message.
    TestSupport::LogCapture log;
    auto first = WebRequest::Get(server.Url("/body"));
    auto second = WebRequest::Get(server.Url("/body"));
    bool secondCompleted = false;
    first->SendWebRequest()->completed.Add(
        [](Engine::WebRequestAsyncOperation&) { throw std::runtime_error("handler failed"); });
    second->SendWebRequest()->completed.Add(
        [&](Engine::WebRequestAsyncOperation&) { secondCompleted = true; });
    // Waits for both requests because their order of completion is not fixed.
    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return secondCompleted && first->IsDone(); }));
    EXPECT_EQ(log.CountContaining("Unhandled Exception: "), 1u);
    EXPECT_EQ(log.CountContaining("handler failed"), 1u);
}

TEST_F(WebRequestTest, HandlersMayStartTheNextRequest) {
    int completions = 0;
    // A std::function, so that the lambda can name itself. The handlers capture it by reference,
    // so it has to outlive the chain: completions 1 and 2 each send another request, and the third
    // stops.
    std::function<void()> sendNext = [&] {
        WebRequest::Get(server.Url("/body"))
            ->SendWebRequest()
            ->completed.Add([&](Engine::WebRequestAsyncOperation&) {
                if (++completions < 3) sendNext();
            });
    };
    sendNext();
    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return completions == 3; }));
}

TEST_F(WebRequestTest, ShuttingTheRuntimeDownDropsPendingRequestsWithoutReport) {
    WebTest::SilentListener silent;
    bool reported = false;
    // A weak pointer watches the request's lifetime without prolonging it; the block below drops
    // the test's own reference while the silent server leaves the request pending.
    std::weak_ptr<WebRequest> weak;
    {
        auto request = WebRequest::Get(silent.Url("/"));
        weak = request;
        request->SendWebRequest()->completed.Add([&](Engine::WebRequestAsyncOperation&) { reported = true; });
    }
    Frames(3);
    EXPECT_FALSE(weak.expired());  // the engine keeps it while pending
    // Destroying the runtime must release the pending request without calling its handler, which
    // the next two checks confirm.
    runtime.reset();
    EXPECT_FALSE(reported);
    EXPECT_TRUE(weak.expired());

    // A new runtime gets a fresh facility.
    runtime = std::make_unique<Engine::Runtime>(TestSupport::TestRuntimeOptions(dir));
    auto request = WebRequest::Get(server.Url("/body"));
    SendAndWait(request);
    EXPECT_EQ(request->Text(), kBinaryBody);
}

// A body over the limit fails as a network error that says so: at once when its length is declared,
// and as soon as the limit is passed when it is not (an endless reply ends too).
TEST_F(WebRequestTest, ABodyOverTheLimitStopsTheTransfer) {
    for (const char* path : {"/declared", "/endless"}) {
        SCOPED_TRACE(path);
        auto request = WebRequest::Get(server.Url(path));
        request->MaxBodySize(100000);
        SendAndWait(request);
        EXPECT_TRUE(request->IsNetworkError());
        // The same message is expected on both paths, whether the declared length or the running
        // count passed the limit.
        EXPECT_EQ(request->Error(),
                  "the response body is larger than the limit of 100000 bytes (setting \"httpMaxBodySize\"); "
                  "the transfer was stopped");
        EXPECT_EQ(request->Text(), "");
    }
    // The limit is inclusive: a body of exactly 300000 bytes passes.
    auto atLimit = WebRequest::Get(server.Url("/declared"));
    atLimit->MaxBodySize(300000);
    SendAndWait(atLimit);
    EXPECT_FALSE(atLimit->IsNetworkError()) << atLimit->Error();
    EXPECT_EQ(atLimit->Text().size(), 300000u);
    // A request that sets no limit of its own takes the runtime's setting, and 0 is rejected
    // rather than meaning unlimited.
    EXPECT_EQ(WebRequest::Get("http://x/")->MaxBodySize(), runtime->Options().settings.httpMaxBodySize);
    EXPECT_THROW(WebRequest::Get("http://x/")->MaxBodySize(0), Engine::ArgumentOutOfRangeException);
}

// Headers that would be held without bound (many, or one huge line) stop the transfer with the limit.
TEST_F(WebRequestTest, ResponseHeadersOverTheLimitStopTheTransfer) {
    for (const char* path : {"/many-headers", "/long-header"}) {
        SCOPED_TRACE(path);
        auto request = WebRequest::Get(server.Url(path));
        // Both bodies are just "small", so only the headers can trip a limit here.
        SendAndWait(request);
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_EQ(
            request->Error(),
            "the response headers are larger than the limit (256 KiB in all, 100 KiB a line); the transfer "
            "was stopped");
        EXPECT_EQ(request->Text(), "");
    }
}

// Nothing thrown while storing a chunk reaches libcurl: the chunk stops the transfer instead.
TEST(ResponseBodyTest, AFailingStoreStopsTheTransferWithoutThrowing) {
    // The size limit of 100 is never reached in this test; only Store, which throws beyond 8
    // bytes, can fail.
    struct FailingBody : Engine::ResponseBody {
        using ResponseBody::ResponseBody;
        void Store(std::string& body, std::string_view bytes) override {
            if (body.size() + bytes.size() > 8) throw std::bad_alloc();
            body.append(bytes);
        }
    };
    FailingBody body(100);
    char chunk[] = "abcdef";
    // The first 6 bytes fit. The second call would make 12, so Store throws and the callback
    // returns 0, a count other than the 6 offered, which libcurl takes as the order to abort.
    EXPECT_EQ(Engine::ResponseBody::WriteCallback(chunk, 1, 6, &body), 6u);
    EXPECT_EQ(Engine::ResponseBody::WriteCallback(chunk, 1, 6, &body), 0u);
    EXPECT_EQ(body.GetStatus(), Engine::ResponseBody::Status::StoreFailed);
    EXPECT_EQ(body.Bytes(), "");
    EXPECT_NE(body.ErrorText().find("could not be stored"), std::string::npos);
    // The body is empty again, so one byte would fit under 8; the refusal therefore comes from the
    // remembered failure and not from Store.
    EXPECT_EQ(Engine::ResponseBody::WriteCallback(chunk, 1, 1, &body), 0u) << "stays stopped";

    Engine::ResponseBody limited(10);
    // Ten bytes fill the limit of 10 exactly and are accepted; the eleventh is refused.
    EXPECT_EQ(limited.Write("0123456789"), 10u);
    EXPECT_EQ(limited.Write("x"), 0u);
    EXPECT_EQ(limited.GetStatus(), Engine::ResponseBody::Status::TooLarge);
}

// A plain TEST without the fixture, so no runtime has been created for the request to run on.
TEST(WebRequestWithoutRuntime, SendingThrows) {
    EXPECT_THROW(WebRequest::Get("http://127.0.0.1/")->SendWebRequest(), Engine::InvalidOperationException);
}

// HTTPS against a server whose certificate no trusted authority signed must fail.
TEST_F(WebRequestTest, HttpsRejectsAnUntrustedCertificate) {
    const auto cert = dir.Path() / "cert.pem";
    const auto key = dir.Path() / "key.pem";
    // The certificate is self-signed and lasts one day. -nodes leaves the key unencrypted, so the
    // server can load it without a passphrase, and the quotes keep paths with spaces whole.
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key.string() +
        "' -out '" + cert.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl could not make a test certificate";

    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.Get("/",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    const int port = tls.bind_to_any_port("127.0.0.1");
    // Checked before the thread starts, so that an early return leaves no joinable thread behind.
    ASSERT_GT(port, 0);
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
    request->Timeout(10);
    SendAndWait(request);
    // The server is stopped and joined before the checks, because the thread uses tls by reference
    // and both are locals of this test.
    tls.stop();
    serving.join();

    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Text(), "secret");
    // Looking for the word in the error tells a rejected certificate apart from other network
    // errors, such as a refused connection or a timeout.
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

}  // namespace
