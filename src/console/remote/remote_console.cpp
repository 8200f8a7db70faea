/*
 * Brings the console up in a fixed order: page, token, bound socket, router with its routes,
 * console listener, runtime hooks, and last the handling of requests. Once it runs, a service on
 * the followed runtime ticks the log feed and the frame capture, while requests go through the
 * router. Changing runtimes and shutting down both undo the hooks through LeaveRuntime.
 */
#include "console/remote/remote_console.hpp"

#include <fmt/format.h>

#include "console/controller/console.hpp"
#include "console/remote/remote_routes.hpp"
#include "engine/runtime.hpp"

namespace Core::Log::Remote {

RemoteConsole::RemoteConsole(RemoteConsoleOptions options, PageFiles page)
    : options_(std::move(options)), page_(std::move(page)) {}

std::unique_ptr<RemoteConsole> RemoteConsole::Start(RemoteConsoleOptions options, Engine::Runtime& runtime,
                                                    std::string& problem) {
    std::optional<PageFiles> page = PageFiles::Load(problem);
    if (!page) {
        problem = "the remote console's page is missing from the built-in resources: " + problem;
        return nullptr;
    }
    if (options.token.empty()) options.token = NewToken();
    std::unique_ptr<RemoteConsole> console(new RemoteConsole(std::move(options), std::move(*page)));
    // Binding comes before the guard is built, because the guard compares Host ports with the port
    // really bound, which a configured port of 0 does not tell.
    if (!console->server_.Bind(console->options_.bind, console->options_.port, problem)) return nullptr;

    console->router_ = std::make_unique<Router>(
        RequestGuard(console->options_.bind, console->server_.Port(), console->options_.token));
    RemoteContext context{*console->router_,  console->hub_,  console->feed_,  console->bridge_,
                          &console->capture_, console->page_, console->frames_};
    AddEveryRoute(context);

    RemoteConsole* self = console.get();
    // The listener holds a bare pointer to this object, so the destructor has to clear it.
    Console::SetControllerListener([self](ConsoleController* controller) { self->feed_.Attach(controller); });
    console->listening_ = true;
    console->FollowRuntime(runtime);
    console->server_.Start(
        [router = console->router_.get()](const Request& request) { return router->Handle(request); });
    return console;
}

RemoteConsole::~RemoteConsole() {
    // Still false when Start gave up at Bind, so destroying that partly built object leaves the
    // current listener alone.
    if (listening_) Console::SetControllerListener(nullptr);
    feed_.Attach(nullptr);
    LeaveRuntime();
    hub_.Close();
    server_.Stop();
}

void RemoteConsole::FollowRuntime(Engine::Runtime& runtime) {
    LeaveRuntime();
    runtime_ = &runtime;
    capture_.Follow(&runtime);
    runtime.AddFrameObserver(&frames_);
    service_ = runtime.AddService([this] {
        feed_.Tick(runtime_->GetTime().frameCount);
        capture_.Tick();
    });
}

void RemoteConsole::LeaveRuntime() {
    // Makes a repeated call harmless, which the destructor and FollowRuntime rely on.
    if (!runtime_) return;
    runtime_->RemoveService(service_);
    runtime_->RemoveFrameObserver(&frames_);
    capture_.Follow(nullptr);
    runtime_ = nullptr;
    service_ = 0;
}

std::string RemoteConsole::Url() const {
    std::string host = IsWildcardHost(options_.bind)
                           ? std::string(options_.bind == "::" ? "::1" : "127.0.0.1")
                           : options_.bind;
    // Turns ::1 into [::1], so that its colons are not taken for the one before the port.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return fmt::format("http://{}:{}/#token={}", host, Port(), options_.token);
}

}  // namespace Core::Log::Remote
