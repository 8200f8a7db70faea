/*
 * Serves two pages of the in-game console as JSON. The handler runs on a server thread and has the
 * main thread build the whole text, so the windows are read only there. What comes back decides
 * between the busy answer, a 409 and the sections.
 */
#include "console/controller/console_controller.hpp"
#include "console/remote/remote_routes.hpp"

namespace Core::Log::Remote {

namespace {

// {"sections": [{"title": ..., "expanded": ..., "rows": [[key, value], ...]}, ...]}
std::string SectionsJson(const ItemInfoWindow& window) {
    std::string out = "{\"sections\":[";
    bool first = true;
    for (const auto& info : window.Infos()) {
        // The comma goes in front of each section but the first, so a window without sections
        // gives {"sections":[]}.
        out += first ? "{\"title\":" : ",{\"title\":";
        first = false;
        AppendJsonString(out, info->Title());
        out += info->Expanded() ? ",\"expanded\":true,\"rows\":[" : ",\"expanded\":false,\"rows\":[";
        try {
            bool firstRow = true;
            for (const auto& [key, value] : info->Entries()) {
                out += firstRow ? "[" : ",[";
                firstRow = false;
                AppendJsonString(out, key);
                out += ',';
                AppendJsonString(out, value);
                out += ']';
            }
        } catch (const std::exception& e) {
            out += "[\"Error\",";
            AppendJsonString(out, e.what());
            out += ']';
        }
        out += "]}";
    }
    return out + "]}";
}

void AddPage(RemoteContext& context, std::string path, bool device) {
    // The handler keeps references to the feed and the bridge, so both must outlive the router's
    // use of it.
    ConsoleFeed& feed = context.feed;
    const MainThreadBridge& bridge = context.bridge;
    context.router.Get(std::move(path), [&bridge, &feed, device](const Request&) {
        // Two optionals tell two failures apart: the outer one is empty when the main thread did
        // not answer in time, the inner one when there is no controller. The task may still run
        // after the timeout, so it holds the feed and a copied flag but nothing from this call's
        // stack.
        auto body = bridge.Ask<std::optional<std::string>>(
            [&feed, device]() -> std::optional<std::string> {
                ConsoleController* controller = feed.Controller();
                if (!controller) return std::nullopt;
                if (device) return SectionsJson(controller->GetDeviceWindow());
                return SectionsJson(controller->GetCustomWindow());
            },
            MAIN_THREAD_TIMEOUT);
        if (!body) return MainThreadBusy();
        if (!*body) return Response::Error(409, "no console is running in the game");
        return Response::Json(200, std::move(**body));
    });
}

}  // namespace

// The device and user pages of the in-game console, section by section, read when asked.
void AddInfoRoutes(RemoteContext& context) {
    AddPage(context, "/api/device", true);
    AddPage(context, "/api/user", false);
}

}  // namespace Core::Log::Remote
