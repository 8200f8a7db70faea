/*
 * Registers the page, log, command, info, screenshot and profiler routes on one shared context, in
 * that order.
 */
#include "console/remote/remote_routes.hpp"

namespace Core::Log::Remote {

void AddEveryRoute(RemoteContext& context) {
    AddPageRoutes(context);
    AddLogRoutes(context);
    AddCommandRoutes(context);
    AddInfoRoutes(context);
    AddScreenshotRoutes(context);
    AddProfilerRoutes(context);
}

}  // namespace Core::Log::Remote
