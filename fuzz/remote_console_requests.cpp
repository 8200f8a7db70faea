// Requests to the remote console made from arbitrary bytes, through the part of the request path that
// is ours: the Host, Origin and token checks, routing, and the JSON bodies of the command and
// suggestion routes, against a running console. Every request must end in an answer (a refusal, an
// error naming the problem, or a result), never a crash or a hang.
//
// Input: the method on the first line, the path on the second, then "Name: value" header lines up to
// an empty line, then the body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/log.hpp"
#include "console/controller/console.hpp"
#include "console/remote/remote_routes.hpp"
#include "engine/frame_history.hpp"
#include "engine/runtime.hpp"

namespace {

using namespace Core::Log::Remote;

constexpr const char* kToken = "fuzz-token-0123456789abcdef";

struct Server {
    std::unique_ptr<Engine::Runtime> runtime;
    EventHub hub{64, 1 << 16};
    ConsoleFeed feed{hub};
    // Tasks for the main thread run at once: the fuzzer's thread is the game's.
    MainThreadBridge bridge{[](std::function<void()> task) { task(); }};
    FrameCapture capture;
    Engine::FrameHistory frames;
    std::optional<PageFiles> page;
    Router router{RequestGuard("127.0.0.1", 8123, kToken)};

    Server() {
        Engine::Log::ConfigureSinks(false);
        Engine::RuntimeOptions options;
        options.headless = true;
        options.logToStderr = false;
        options.logToFile = false;
        options.resourcesDir = KESTRUNE_SOURCE_DIR "/resources";
        options.persistentDataDir = "/tmp/kestrune-fuzz-remote/data";
        options.temporaryCacheDir = "/tmp/kestrune-fuzz-remote/cache";
        runtime = std::make_unique<Engine::Runtime>(options);
        Core::Console::Startup(R"({"startup": true, "maxLogNum": 16})", nullptr, false);
        feed.Attach(Core::Console::Controller());
        std::string problem;
        page = PageFiles::Load(problem);
        if (!page) __builtin_trap();
        RemoteContext context{router, hub, feed, bridge, &capture, *page, frames};
        AddEveryRoute(context);
    }
};

std::string_view Line(std::string_view& rest) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Request request;
    request.method = Line(rest);
    request.path = Line(rest);
    for (std::string_view line; !rest.empty() && !(line = Line(rest)).empty();) {
        std::size_t colon = line.find(':');
        std::string_view value =
            colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    request.body = rest;
    Response response = server.router.Handle(request);
    if (response.status < 100 || response.status > 599) __builtin_trap();
    // What a command printed is drained like a frame would.
    if (auto* controller = Core::Console::Controller()) controller->GetLogWindow().DrainThreadLogs();
    return 0;
}
