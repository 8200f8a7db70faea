/*
 * Answers questions about the running program from the current Runtime, or from defaults when
 * there is none. Settings, build kind and folders can therefore be asked for before a runtime
 * exists, while frame rate, sleep timeout and quitting go to Runtime::Current() without a
 * fallback. A folder set in the runtime's options wins over the one derived from the environment.
 */
#include "engine/application.hpp"

#include <unistd.h>

#include <cstdlib>

#include "engine/runtime.hpp"

namespace Engine {

namespace {

const Settings& DefaultSettings() {
    // Static, because GetSettings() and the getters built on it return references.
    static const Settings defaults;
    return defaults;
}

std::filesystem::path XdgFolder(const char* variable, const char* fallbackBelowHome) {
    // Only an absolute path counts, as the XDG rules ask. With XDG_CACHE_HOME unset and
    // HOME=/home/user, the cache base is /home/user/.cache.
    if (const char* v = std::getenv(variable); v && *v == '/') return v;
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? home : "/tmp";
    return base / fallbackBelowHome;
}

std::filesystem::path Ensure(std::filesystem::path folder) {
    std::error_code ec;
    // A failure is dropped and the path returned anyway, so a caller notices it only on using the
    // folder.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace

const Settings& Application::GetSettings() {
    Runtime* r = Runtime::CurrentOrNull();
    return r ? r->Options().settings : DefaultSettings();
}

const std::string& Application::ProductName() {
    return GetSettings().productName;
}
const std::string& Application::Identifier() {
    return GetSettings().identifier;
}
const std::string& Application::Version() {
    return GetSettings().version;
}

bool Application::IsDebugBuild() {
    Runtime* r = Runtime::CurrentOrNull();
    // An explicit option, even false, overrides the build's own kind.
    if (r && r->Options().debugBuild) return *r->Options().debugBuild;
#ifdef KESTRUNE_DEVELOPMENT
    return true;
#else
    return false;
#endif
}

bool Application::IsHeadless() {
    Runtime* r = Runtime::CurrentOrNull();
    return !r || r->Backend().IsHeadless();
}

std::filesystem::path Application::ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path Application::DataPath() {
    return ExecutableDir();
}

std::filesystem::path Application::PersistentDataPath() {
    Runtime* r = Runtime::CurrentOrNull();
    // The runtime's folder is used as it is; only the XDG folder gets the identifier appended.
    if (r && !r->Options().persistentDataDir.empty()) return Ensure(r->Options().persistentDataDir);
    return Ensure(XdgFolder("XDG_DATA_HOME", ".local/share") / Identifier());
}

std::filesystem::path Application::TemporaryCachePath() {
    Runtime* r = Runtime::CurrentOrNull();
    if (r && !r->Options().temporaryCacheDir.empty()) return Ensure(r->Options().temporaryCacheDir);
    return Ensure(XdgFolder("XDG_CACHE_HOME", ".cache") / Identifier());
}

const std::filesystem::path& Application::StreamingAssetsPath() {
    Runtime* r = Runtime::CurrentOrNull();
    if (r && !r->Options().streamingAssetsDir.empty()) return r->Options().streamingAssetsDir;
    // Worked out once and kept, so that the returned reference stays valid.
    static const std::filesystem::path besideExecutable = ExecutableDir() / "content";
    return besideExecutable;
}

int Application::TargetFrameRate() {
    return Runtime::Current().targetFrameRate;
}
void Application::TargetFrameRate(int fps) {
    Runtime::Current().targetFrameRate = fps;
}
void Application::Quit(int exitCode) {
    Runtime::Current().Quit(exitCode);
}

int Screen::SleepTimeout() {
    return Runtime::Current().sleepTimeout;
}
void Screen::SleepTimeout(int value) {
    Runtime::Current().sleepTimeout = value;
}

}  // namespace Engine
