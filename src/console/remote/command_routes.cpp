#include <fmt/format.h>

#include "console/controller/console_controller.hpp"
#include "console/remote/remote_routes.hpp"

namespace Core::Log::Remote {

namespace {

constexpr const char* kNoConsole = "no console is running in the game";

}  // namespace

void AddCommandRoutes(RemoteContext& context) {
    ConsoleFeed& feed = context.feed;
    const MainThreadBridge& bridge = context.bridge;

    // {"text": "help"}: runs as a typed line runs, in the next late phase; its results come back as
    // System lines in the stream. The answer says whether it ran (or that it waits for a busy game).
    context.router.Post("/api/command", [&bridge, &feed](const Request& request) {
        std::string problem;
        std::optional<std::string> text = StringMember(request, "text", problem);
        if (!text) return Response::Error(400, problem);
        auto ran = bridge.Ask<int>(
            [&feed, line = *text]() {
                if (!feed.Controller()) return -1;
                return feed.Controller()->RunCommand(line) ? 1 : 0;
            },
            MAIN_THREAD_TIMEOUT);
        if (!ran) return Response::Json(202, "{\"queued\":true}");
        if (*ran < 0) return Response::Error(409, kNoConsole);
        return Response::Json(200, *ran ? "{\"ran\":true}" : "{\"ran\":false}");
    });

    // {"text": "demo.sp"}: the in-game suggestion list for that command line.
    context.router.Post("/api/suggest", [&bridge, &feed](const Request& request) {
        std::string problem;
        std::optional<std::string> text = StringMember(request, "text", problem);
        if (!text) return Response::Error(400, problem);
        auto body = bridge.Ask<std::optional<std::string>>(
            [&feed, line = *text]() -> std::optional<std::string> {
                ConsoleController* controller = feed.Controller();
                if (!controller) return std::nullopt;
                int caret = 0;
                std::vector<CommandInfo> found = controller->SuggestCommands(line, caret);
                std::string out = fmt::format("{{\"caret\":{},\"suggestions\":[", caret);
                for (std::size_t k = 0; k < found.size(); ++k) {
                    out += k ? ",{\"command\":" : "{\"command\":";
                    AppendJsonString(out, found[k].command);
                    out += ",\"text\":";
                    AppendJsonString(out, controller->GetRendererSuggestString(found[k], caret));
                    out += '}';
                }
                return out + "]}";
            },
            MAIN_THREAD_TIMEOUT);
        if (!body) return MainThreadBusy();
        if (!*body) return Response::Error(409, kNoConsole);
        return Response::Json(200, std::move(**body));
    });

    // The command history, oldest first, as the in-game Up and Down arrows walk it.
    context.router.Get("/api/history", [&bridge, &feed](const Request&) {
        auto body = bridge.Ask<std::string>(
            [&feed] {
                std::string out = "{\"history\":[";
                if (ConsoleController* controller = feed.Controller()) {
                    const auto& history = controller->HistoryCommands();
                    for (int k = 0; k < history.Count(); ++k) {
                        if (k) out += ',';
                        AppendJsonString(out, history[k]);
                    }
                }
                return out + "]}";
            },
            MAIN_THREAD_TIMEOUT);
        if (!body) return MainThreadBusy();
        return Response::Json(200, std::move(*body));
    });
}

}  // namespace Core::Log::Remote
