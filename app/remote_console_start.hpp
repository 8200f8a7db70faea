#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Runtime;
struct Settings;
}  // namespace Engine

namespace App {

// The run's remote console, kept alive until the run ends (nothing in a release build).
struct RemoteConsoleHolder;
struct RemoteConsoleHolderDeleter {
    void operator()(RemoteConsoleHolder* holder) const;
};
using RemoteConsoleHandle = std::unique_ptr<RemoteConsoleHolder, RemoteConsoleHolderDeleter>;

// Checks `--remote-console [HOST:]PORT` before anything starts: none when fine, else the message (the
// run exits 2).
std::optional<std::string> CheckRemoteConsoleAddress(const std::string& address);

// Starts the remote console asked for by `address` (the command line, which wins) or the settings'
// "remoteConsole" object, printing its address; nothing when neither asks. `problem` is set and
// nothing started when it cannot listen (the run exits 1).
RemoteConsoleHandle StartRemoteConsole(const std::string& address, const Engine::Settings& settings,
                                       Engine::Runtime& runtime, std::string& problem);

// A game restarted in place gets a fresh runtime: the remote console leaves the old one before it shuts
// down and follows the new one; the server and its pages stay.
void LeaveRuntime(RemoteConsoleHandle& handle);
void FollowRuntime(RemoteConsoleHandle& handle, Engine::Runtime& runtime);

}  // namespace App
