#pragma once

#include "console/remote/console_feed.hpp"
#include "console/remote/event_hub.hpp"
#include "console/remote/frame_capture.hpp"
#include "console/remote/main_thread_bridge.hpp"
#include "console/remote/page_files.hpp"
#include "console/remote/router.hpp"
#include "engine/frame_history.hpp"

namespace Core::Log::Remote {

// What a group of routes works with. Handlers run on the server's threads: they read what is safe to
// read from any thread (the hub, the feed's status) and reach everything else through the bridge.
struct RemoteContext {
    Router& router;
    EventHub& hub;
    ConsoleFeed& feed;  // main thread, except Status and MaxLogNum
    const MainThreadBridge& bridge;
    FrameCapture* capture;  // main thread; none where nothing is drawn
    const PageFiles& page;
    const Engine::FrameHistory& frames;  // main thread
};

// How long a server thread waits for the main thread before it answers 503.
inline constexpr std::chrono::milliseconds MAIN_THREAD_TIMEOUT{3000};

// One group of routes per file; a panel with routes of its own adds its function here and to
// AddEveryRoute, which the server and the fuzz target both use.
void AddEveryRoute(RemoteContext& context);
void AddPageRoutes(RemoteContext& context);        // GET /
void AddLogRoutes(RemoteContext& context);         // GET /api/stream, /api/status, /api/log
void AddCommandRoutes(RemoteContext& context);     // POST /api/command, /api/suggest; GET /api/history
void AddInfoRoutes(RemoteContext& context);        // GET /api/device, /api/user
void AddScreenshotRoutes(RemoteContext& context);  // GET /api/screenshot
void AddProfilerRoutes(RemoteContext& context);    // GET /api/profiler; POST /api/profiler/lua

// The 503 answer when the main thread did not get to a request in time.
Response MainThreadBusy();

}  // namespace Core::Log::Remote
