/*
 * Adds the live stream, the status and the log download. The stream and the status are answered
 * directly on the server's thread, while the log's text comes from the console controller and is
 * therefore fetched through the main thread.
 */
#include <fmt/format.h>

#include "console/controller/console_controller.hpp"
#include "console/remote/remote_routes.hpp"

namespace Core::Log::Remote {

void AddLogRoutes(RemoteContext& context) {
    EventHub& hub = context.hub;
    ConsoleFeed& feed = context.feed;
    const MainThreadBridge& bridge = context.bridge;

    // The live stream: the newest lines up to the log's bound, then everything as it happens.
    context.router.Get("/api/stream", [&hub, &feed](const Request&) {
        std::shared_ptr<Subscription> subscription =
            hub.Subscribe(static_cast<std::size_t>(feed.MaxLogNum()));
        if (!subscription)
            return Response::Error(
                503, fmt::format("at most {} pages can be connected at once", EventHub::MAX_CLIENTS));
        Response response;
        response.contentType = "text/event-stream";
        // The response now owns the reader, so the page's place in the hub stays taken until the
        // stream's last holder lets go of it.
        response.stream = std::move(subscription);
        return response;
    });

    context.router.Get("/api/status", [&hub, &feed](const Request&) {
        std::string status = feed.Status();
        // The count is added by reopening the object, which needs a status that ends in its brace
        // and has at least one member: {"a":1} becomes {"a":1,"clients":2}.
        status.pop_back();  // the closing brace
        return Response::Json(200, fmt::format("{},\"clients\":{}}}", status, hub.ClientCount()));
    });

    // The game's log as "Save log" writes it to all.log.
    context.router.Get("/api/log", [&bridge, &feed](const Request&) {
        // Empty outside means the main thread did not answer in time, empty inside that no
        // controller exists.
        auto text = bridge.Ask<std::optional<std::string>>(
            [&feed]() -> std::optional<std::string> {
                if (!feed.Controller()) return std::nullopt;
                return feed.Controller()->GetLogWindow().SaveText();
            },
            MAIN_THREAD_TIMEOUT);
        if (!text) return MainThreadBusy();
        if (!*text) return Response::Error(409, "no console is running in the game");
        Response response;
        response.contentType = "text/plain; charset=utf-8";
        response.body = std::move(**text);
        // Makes a browser save the text as a file instead of showing it.
        response.headers.emplace_back("Content-Disposition", "attachment; filename=\"all.log\"");
        return response;
    });
}

}  // namespace Core::Log::Remote
