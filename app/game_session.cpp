#include "game_session.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "engine/application.hpp"
#include "engine/node.hpp"
#include "error_page.hpp"
#include "host/host_reset.hpp"
#include "host/main_entry.hpp"
#include "source_watcher.hpp"

namespace App {

namespace {

namespace fs = std::filesystem;

// How long the source must be quiet before a change counts: an editor's save is several writes within
// a few milliseconds, a checkout many more; longer would only delay the restart.
constexpr auto kSettle = std::chrono::milliseconds(50);
// How long a headless run that has nothing to run sleeps between looks at the source.
constexpr auto kIdleWait = std::chrono::milliseconds(500);
// Changed files named in the reload line, at most.
constexpr std::size_t kNamedFiles = 3;

// "reloaded: 2 files changed (a.lua, b.lua)".
std::string ReloadLine(const std::set<std::string>& changed) {
    std::string line =
        fmt::format("reloaded: {} file{} changed", changed.size(), changed.size() == 1 ? "" : "s");
    if (!changed.empty() && changed.size() <= kNamedFiles) {
        std::string names;
        for (const auto& file : changed)
            names += (names.empty() ? "" : ", ") + fs::path(file).filename().string();
        line += " (" + names + ")";
    }
    return line;
}

// What one session ended with.
struct SessionEnd {
    int exitCode = 0;
    bool failed = false;                           // start-up (or the pack) failed
    std::optional<std::set<std::string>> changes;  // the source changed: restart
};

// One game session on the host's current runtime. `packError` set: the content could not be packed,
// and the session only shows that.
SessionEnd RunSession(const RunArguments& args, RunHost& host, SourceWatcher* watcher,
                      const std::optional<std::string>& packError, std::int64_t& framesRun) {
    Engine::Runtime& runtime = *host.runtime;
    const bool headless = runtime.Backend().IsHeadless();
    const char* hint = watcher ? ErrorPage::WATCH_HINT : ErrorPage::QUIT_HINT;
    SessionEnd end;
    Engine::Handle<Main> main;
    if (packError) {
        end.failed = true;
        if (!headless) ErrorPage::Show("The game's content could not be packed", *packError, hint);
    } else {
        Engine::Node* start = Engine::Node::Create("Main");
        main = Engine::Handle<Main>(start->AddComponent<Main>());
    }
    // Start-up fails in the frame's update pass; this engine service sees it before the frame is drawn.
    const auto serviceId = runtime.AddService([&] {
        if (end.failed || !main || !main->StartupFailed()) return;
        end.failed = true;
        if (headless && !watcher) return;  // the run ends after this frame, as the failure asked
        runtime.CancelQuit();              // the page stays until Escape, the window's close or a fix
        if (!headless) ErrorPage::Show("The game could not start", main->StartupError(), hint);
    });
    const auto framesLeft = [&] { return !args.frames || framesRun < *args.frames; };
    while (framesLeft()) {
        if (end.failed && headless) {
            if (!watcher) break;
            // Nothing to run: wait for the fix.
            end.changes = watcher->SettledChanges(kIdleWait, kSettle);
            if (end.changes) break;
            continue;
        }
        runtime.Step();
        ++framesRun;
        if (runtime.QuitRequested()) break;
        if (watcher) {
            // Once a change is coming, the old game need not run on while it settles.
            const auto wait = watcher->Pending() ? kSettle : std::chrono::milliseconds(0);
            end.changes = watcher->SettledChanges(wait, kSettle);
            if (end.changes) break;
        }
    }
    runtime.RemoveService(serviceId);
    end.exitCode = end.failed ? 1 : runtime.ExitCode();
    return end;
}

}  // namespace

int RunGame(const RunArguments& args, RunHost& host) {
    std::optional<SourceWatcher> watcher;
    if (args.watch) {
        try {
            watcher.emplace(args.source);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrune: %s\n", e.what());
            return 1;
        }
    }
    std::int64_t framesRun = 0;
    std::optional<std::string> packError = host.packError;
    for (;;) {
        SessionEnd end = RunSession(args, host, watcher ? &*watcher : nullptr, packError, framesRun);
        if (!end.changes) {
            // After a failed start-up the missing screenshot is no news.
            if (end.exitCode == 0 && host.renderer &&
                host.renderer->GetScreenshotStatus() != Engine::Renderer::ScreenshotStatus::Written) {
                std::string reason = host.renderer->ScreenshotError();
                if (reason.empty()) reason = "the frame to capture was never drawn";
                std::fprintf(stderr, "kestrune: no screenshot written to %s: %s\n", args.screenshot.c_str(),
                             reason.c_str());
                end.exitCode = 1;
            }
            return end.exitCode;
        }
        packError.reset();
        PackForRun(args.source, &packError);  // a failure is printed, and the next session shows it
        const std::string line = ReloadLine(*end.changes);
        std::printf("kestrune: %s\n", line.c_str());
        std::fflush(stdout);
        if (host.profile) host.profile->Leave();
        LeaveRuntime(host.remoteConsole);
        Core::RestartInPlace(host.runtime, line);
        if (host.profile) host.profile->Follow(*host.runtime);
        FollowRuntime(host.remoteConsole, *host.runtime);
    }
}

}  // namespace App
