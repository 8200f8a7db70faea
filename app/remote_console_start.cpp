/*
 * Starts the remote console for a run and carries it from one runtime to the next, behind
 * functions that exist in both kinds of build. With KESTRUNE_DEVELOPMENT they drive a real console
 * held by the handle; without it they start nothing, and the handle stays null. Callers therefore
 * need no conditions of their own.
 */
#include "remote_console_start.hpp"

#include <cstdio>

#include "base/log.hpp"
#include "base/settings.hpp"

#ifdef KESTRUNE_DEVELOPMENT
#include "console/remote/remote_console.hpp"
#endif

namespace App {

#ifdef KESTRUNE_DEVELOPMENT

struct RemoteConsoleHolder {
    std::unique_ptr<Core::Log::Remote::RemoteConsole> console;
};

std::optional<std::string> CheckRemoteConsoleAddress(const std::string& address) {
    std::string problem;
    if (address.empty() || Core::Log::Remote::ParseRemoteConsoleAddress(address, problem))
        return std::nullopt;
    return "--remote-console: " + problem;
}

RemoteConsoleHandle StartRemoteConsole(const std::string& address, const Engine::Settings& settings,
                                       Engine::Runtime& runtime, std::string& problem) {
    using namespace Core::Log::Remote;
    // Null with no problem set means that nobody asked for a console; the failures below also
    // return null, but with a reason in problem.
    if (address.empty() && settings.remoteConsole.empty()) return nullptr;
    // Loopback unless a host is given, here or in the setting's "bind".
    RemoteConsoleOptions options;
    try {
        if (!settings.remoteConsole.empty()) options = ParseRemoteConsoleSetting(settings.remoteConsole);
    } catch (const std::exception& e) {
        problem = e.what();
        return nullptr;
    }
    if (!address.empty()) {
        auto given = ParseRemoteConsoleAddress(address, problem);
        if (!given) return nullptr;
        if (address.find(':') != std::string::npos) options.bind = given->bind;
        options.port = given->port;
    }
    auto console = RemoteConsole::Start(std::move(options), runtime, problem);
    if (!console) {
        problem = "remote console: " + problem;
        return nullptr;
    }
    // Standard output only: the token is not for the log file.
    std::printf("Remote console: %s\n", console->Url().c_str());
    // Output to a pipe is buffered in blocks, so without the flush a reader might not see the
    // address until much later.
    std::fflush(stdout);
    if (!IsLoopbackHost(console->Options().bind)) {
        std::string warning = "Remote console: listening on " + console->Options().bind + ":" +
                              std::to_string(console->Port()) +
                              ", open to other machines: the token is the only protection";
        Engine::Log::Warning(warning);
    }
    return RemoteConsoleHandle(new RemoteConsoleHolder{std::move(console)});
}

void RemoteConsoleHolderDeleter::operator()(RemoteConsoleHolder* holder) const {
    delete holder;
}

// Called before the runtime is restarted in place, with FollowRuntime after it, so the same
// console serves the new runtime. A null handle is skipped in both.
void LeaveRuntime(RemoteConsoleHandle& handle) {
    if (handle) handle->console->LeaveRuntime();
}

void FollowRuntime(RemoteConsoleHandle& handle, Engine::Runtime& runtime) {
    if (handle) handle->console->FollowRuntime(runtime);
}

#else

// Empty, but a complete type, which the deleter below needs.
struct RemoteConsoleHolder {};

std::optional<std::string> CheckRemoteConsoleAddress(const std::string& address) {
    if (address.empty()) return std::nullopt;
    return "--remote-console needs a development build (KESTRUNE_DEVELOPMENT on)";
}

RemoteConsoleHandle StartRemoteConsole(const std::string&, const Engine::Settings&, Engine::Runtime&,
                                       std::string&) {
    return nullptr;  // a release build has no remote console; its setting is ignored
}

void RemoteConsoleHolderDeleter::operator()(RemoteConsoleHolder* holder) const {
    delete holder;
}

void LeaveRuntime(RemoteConsoleHandle&) {}
void FollowRuntime(RemoteConsoleHandle&, Engine::Runtime&) {}

#endif

}  // namespace App
