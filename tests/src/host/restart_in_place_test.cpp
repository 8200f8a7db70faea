#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/content_packer.hpp"
#include "audio/audio_system.hpp"
#include "console/controller/console.hpp"
#include "console/controller/console_controller.hpp"
#include "engine/node.hpp"
#include "host/host_reset.hpp"
#include "host/main_entry.hpp"
#include "lua/builtin_content.hpp"
#include "storage/local_storage.hpp"
#include "support/runtime_fixture.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"
#include "window/headless_backend.hpp"

namespace {

using TestSupport::kSanitized;

// Resident memory of this process, in bytes.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

int Count(const Core::CircularBuffer<Core::Log::LogInfo>& logs, const std::string& text) {
    int count = 0;
    for (const auto& log : logs)
        count += log.text.find(text) != std::string::npos;
    return count;
}

// The demo game (UI package, sounds, console commands, storage, SDK stand-ins) restarted in place
// again and again, as --watch does: every session starts cleanly, storage written by one is read by
// the next, the console's log goes on, and nothing piles up.
TEST(RestartInPlaceTest, TheDemoRestartsCleanlyKeepingStorageAndTheConsoleLog) {
    TestSupport::TempDir dir;
    Core::FS::PackContent(Core::Lua::GamePackOptions(DEMO_SOURCE, dir.Path() / "content"));
    auto options = TestSupport::TestRuntimeOptions(dir);
    options.streamingAssetsDir = dir.Path() / "content";
    // The built-in resources, with a console log short enough to be full after a few sessions: its
    // records are the one thing meant to grow across restarts.
    std::filesystem::copy(RESOURCES_DIR, dir.Path() / "resources", std::filesystem::copy_options::recursive);
    std::ofstream(dir.Path() / "resources/Log/Console.json") << R"({"maxLogNum": 40})";
    options.resourcesDir = dir.Path() / "resources";
    options.debugBuild = true;  // with the console
    auto runtime = std::make_unique<Engine::Runtime>(options);
    auto backend = std::make_unique<Engine::HeadlessBackend>();
    backend->SetDrawing(false);
    runtime->SetBackend(std::move(backend));
    Audio::AudioSystem::Install(Audio::AudioSystem::Open(Audio::Backend::Null).device);

    // Large blocks (the console's 2 MB log queue, made anew by each session) are mapped and unmapped
    // rather than carved from the heap, whose top would otherwise stay wherever a session left it.
    ::mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    // Sanitized builds run slower and check for leaks at exit rather than by resident memory: fewer.
    constexpr int kSessions = kSanitized ? 20 : 100;
    std::size_t afterFirst = 0;
    for (int session = 1; session <= kSessions; ++session) {
        Engine::Handle<Main> main(Engine::Node::Create("Main")->AddComponent<Main>());
        for (int frame = 0; frame < 3; ++frame)
            runtime->Step();
        ASSERT_FALSE(main->StartupFailed()) << "session " << session << ": " << main->StartupError();
        ASSERT_EQ(Core::LocalStorage::GetInt("Demo.RunCount", 0), session) << "storage kept across restarts";
        if (session == 2) {
            auto* console = Core::Console::Controller();
            ASSERT_NE(console, nullptr);
            console->GetLogWindow().DrainThreadLogs();
            // The SDK manager's first line, once per session: the first session's is still there.
            EXPECT_EQ(Count(console->GetLogWindow().AllLogs(), "初始化GameBoxSDK"), 2) << "the log goes on";
            EXPECT_EQ(Count(console->GetLogWindow().ViewLogs(), "reloaded: 1 file changed"), 1);
        }
        if (session == 1) afterFirst = ResidentBytes();
        if (session < kSessions) Core::RestartInPlace(runtime, "reloaded: 1 file changed");
    }
    const std::size_t afterLast = ResidentBytes();
    runtime.reset();
    Core::ResetHostForRestart();
    Audio::AudioSystem::Install(nullptr);
    // A sanitizer's allocator keeps freed memory in quarantine, so resident memory grows there by
    // design; its leak check at exit stands in for this one.
    if (kSanitized) return;
    EXPECT_LE(afterLast, afterFirst + afterFirst / 20)
        << "resident memory after the first session " << afterFirst << ", after the last " << afterLast
        << "; heap in use at the end " << ::mallinfo2().uordblks;
}

}  // namespace
