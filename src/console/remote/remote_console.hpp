#pragma once

#include <memory>
#include <string>

#include "console/remote/console_feed.hpp"
#include "console/remote/event_hub.hpp"
#include "console/remote/frame_capture.hpp"
#include "console/remote/http_server.hpp"
#include "console/remote/main_thread_bridge.hpp"
#include "console/remote/page_files.hpp"
#include "console/remote/remote_options.hpp"
#include "console/remote/router.hpp"
#include "engine/frame_history.hpp"

namespace Engine {
class Runtime;
}

namespace Core::Log::Remote {

// The developer console served to a browser: an HTTP server on its own threads, the page, the live
// log and the command line of whatever console the game runs. It is owned by the run, not by the
// game: it attaches to each console as it starts (Console::SetControllerListener) and to each engine
// runtime the run gives it (FollowRuntime), so it keeps serving while the game restarts in place.
// Created and destroyed on the main thread.
class RemoteConsole {
  public:
    // Binds and serves; none with `problem` saying what is wrong (the page missing from the built-in
    // resources, an address that cannot be listened on).
    static std::unique_ptr<RemoteConsole> Start(RemoteConsoleOptions options, Engine::Runtime& runtime,
                                                std::string& problem);
    ~RemoteConsole();

    // The runtime whose frames it uses (a per-frame step, screenshots) from now on; LeaveRuntime before
    // that runtime goes.
    void FollowRuntime(Engine::Runtime& runtime);
    void LeaveRuntime();
    RemoteConsole(const RemoteConsole&) = delete;
    RemoteConsole& operator=(const RemoteConsole&) = delete;

    // "http://127.0.0.1:PORT/#token=..."
    std::string Url() const;
    int Port() const noexcept { return server_.Port(); }
    const std::string& Token() const noexcept { return options_.token; }
    const RemoteConsoleOptions& Options() const noexcept { return options_; }
    EventHub& Hub() noexcept { return hub_; }
    ConsoleFeed& Feed() noexcept { return feed_; }
    // The routes, for a test that drives them without a socket.
    const Router& Routes() const noexcept { return *router_; }

  private:
    RemoteConsole(RemoteConsoleOptions options, PageFiles page);

    RemoteConsoleOptions options_;
    Engine::Runtime* runtime_ = nullptr;
    PageFiles page_;
    EventHub hub_;
    ConsoleFeed feed_{hub_};
    FrameCapture capture_;
    Engine::FrameHistory frames_;  // the profiler panel's graph
    MainThreadBridge bridge_;
    std::unique_ptr<Router> router_;
    HttpServer server_;
    std::uint64_t service_ = 0;
    bool listening_ = false;  // the console's attach point is this one's
};

}  // namespace Core::Log::Remote
