/*
 * Registers GET / as a public route that answers with the ready-made page text, and defines the
 * shared 503 for a main thread that did not answer in time.
 */
#include "console/remote/remote_routes.hpp"

namespace Core::Log::Remote {

void AddPageRoutes(RemoteContext& context) {
    // The handler keeps this reference, not a copy of the HTML, so the PageFiles must outlive the
    // router.
    const PageFiles& page = context.page;
    context.router.Get(
        "/",
        [&page](const Request&) {
            Response response;
            response.contentType = "text/html; charset=utf-8";
            response.body = page.Html();
            // Everything is inline: the page may load nothing from anywhere, and talk only to this server.
            response.headers = {
                {"Content-Security-Policy",
                 "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                 "img-src data: blob:; connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
                 "form-action 'none'"},
                {"Referrer-Policy", "no-referrer"},
            };
            return response;
        },
        /*isPublic=*/true);
}

Response MainThreadBusy() {
    return Response::Error(503, "the game did not answer in time (is it stopped in a long frame?)");
}

}  // namespace Core::Log::Remote
