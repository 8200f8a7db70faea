/*
 * Answers the profiler panel by handing small closures to the main-thread bridge and turning what
 * comes back into HTTP answers. The GET joins the frame history's JSON with whether the Lua
 * sampler is running; the POST starts the sampler, or stops it and returns its rows. Sampler state
 * is read and changed inside those closures, not on the server thread that waits for them. A
 * timeout becomes a 503, a refused start or stop a 409.
 */
#include <fmt/format.h>

#include "console/remote/remote_routes.hpp"
#include "luabind/lua_sampler.hpp"

namespace Core::Log::Remote {

namespace {

// {"running": false, "samples": N, "rows": [{"function", "name", "samples", "share"}, ...]}
std::string ReportJson(const LuaBind::LuaSampler::Report& report) {
    std::string out = fmt::format("{{\"running\":false,\"samples\":{},\"rows\":[", report.samples);
    for (std::size_t k = 0; k < report.rows.size(); ++k) {
        const LuaBind::LuaSampler::Row& row = report.rows[k];
        out += k ? ",{\"function\":" : "{\"function\":";
        AppendJsonString(out, row.function);
        out += ",\"name\":";
        AppendJsonString(out, row.name);
        out += fmt::format(",\"samples\":{},\"share\":{:.4f}}}", row.samples, row.share);
    }
    return out + "]}";
}

}  // namespace

// The profiler panel: the last frames phase by phase with the latest counters, and the Lua sampler
// started and stopped from the page (its table comes with the stop).
void AddProfilerRoutes(RemoteContext& context) {
    const MainThreadBridge& bridge = context.bridge;
    const Engine::FrameHistory& frames = context.frames;
    context.router.Get("/api/profiler", [&bridge, &frames](const Request&) {
        auto body = bridge.Ask<std::string>(
            [&frames] {
                std::string json = frames.Json();
                // This relies on the history's text ending in its object's closing brace: that
                // brace is dropped so a "sampler" member can be appended, and the format string's
                // last brace closes the object again.
                json.pop_back();
                return json +
                       fmt::format(",\"sampler\":{{\"running\":{}}}}}", LuaBind::LuaSampler::Running());
            },
            MAIN_THREAD_TIMEOUT);
        if (!body) return MainThreadBusy();
        return Response::Json(200, std::move(*body));
    });
    context.router.Post("/api/profiler/lua", [&bridge](const Request& request) {
        std::string problem;
        std::optional<std::string> action = StringMember(request, "action", problem);
        if (!action) return Response::Error(400, problem);
        if (*action != "start" && *action != "stop")
            return Response::Error(400, "action must be \"start\" or \"stop\"");
        // Two layers of optional keep two failures apart: the outer one is empty when the main
        // thread did not answer, the inner one when it answered but could not start or stop the
        // sampler.
        auto answer = bridge.Ask<std::optional<std::string>>(
            [start = *action == "start"]() -> std::optional<std::string> {
                if (start) {
                    if (!LuaBind::LuaSampler::StartOnNewestState()) return std::nullopt;
                    return std::string("{\"running\":true}");
                }
                if (!LuaBind::LuaSampler::Running()) return std::nullopt;
                return ReportJson(LuaBind::LuaSampler::Stop());
            },
            MAIN_THREAD_TIMEOUT);
        if (!answer) return MainThreadBusy();
        if (!*answer)
            return Response::Error(
                409, *action == "start" ? "the Lua sampler is running already, or the game has no Lua state"
                                        : "the Lua sampler is not running");
        return Response::Json(200, std::move(**answer));
    });
}

}  // namespace Core::Log::Remote
