/*
 * Opens the HTTP module, creates the backend from it and passes binding, starting and stopping on
 * to that backend. Start uses the backend unchecked, so a successful Bind must come first; Stop
 * may be called at any point, also without a backend.
 */
#include "console/remote/http_server.hpp"

#include <chrono>
#include <filesystem>

#include "base/shared_library.hpp"
#include "console/remote/event_hub.hpp"
#include "engine/application.hpp"

namespace Core::Log::Remote {

namespace {

// Upper bound, roughly, for the events gathered into one write of a stream.
constexpr std::size_t kStreamChunkBytes = 64 * 1024;
// How long a stream waits for an event. When none comes, the read returns with empty text and the
// module writes a comment line, so a quiet stream still writes about once a second.
constexpr std::chrono::milliseconds kStreamHeartbeat{1000};

struct ModuleFunctions {
    CreateHttpBackendFunction create = nullptr;
};

// Beside the executable; in the build tree, where the build put it.
std::string ModulePath() {
    std::filesystem::path beside = Engine::Application::ExecutableDir() / HttpServer::MODULE;
    // With the error code, a failed check counts as "not there" instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
#ifdef KESTRUNE_REMOTE_HTTP_MODULE
    return KESTRUNE_REMOTE_HTTP_MODULE;
#else
    return beside.string();
#endif
}

}  // namespace

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Bind(const std::string& host, int port, std::string& problem) {
    static const std::string path = ModulePath();
    const ModuleFunctions* module = Engine::LoadFunctions<ModuleFunctions>(
        path.c_str(), "the remote console's HTTP module",
        [](Engine::SharedLibrary& library, ModuleFunctions& functions) {
            return library.Resolve(functions.create, CREATE_HTTP_BACKEND);
        },
        &problem);
    if (!module) return false;
    backend_.reset(module->create());
    return backend_->Bind(host, port, problem);
}

void HttpServer::Start(HttpBackend::Handler handler) {
    backend_->Start(std::move(handler), [](Subscription& subscription, std::string& out) {
        return subscription.Read(out, kStreamChunkBytes, kStreamHeartbeat);
    });
}

void HttpServer::Stop() {
    if (backend_) backend_->Stop();
}

}  // namespace Core::Log::Remote
