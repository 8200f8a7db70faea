// The device page: facts of this machine as SDL, the engine and /proc report them. Rows whose value
// the platform cannot tell are left out.
#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>
#include "render/sdl_api.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/profiler.hpp"
#include "console/controller/info_windows.hpp"
#include "engine/application.hpp"
#include "engine/platform_backend.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/trace_recorder.hpp"
#include "render/renderer.hpp"
#include "window/input.hpp"

namespace Core::Log {

namespace {

// One provider for the whole process, built on first use and empty until SetScriptHeapProvider
// assigns through the returned reference. ProfilerInformation is static, so it could not read the
// provider from a window object.
DeviceWindow::ScriptHeapProvider& ScriptHeap() {
    static DeviceWindow::ScriptHeapProvider provider;
    return provider;
}

const char* Flag(bool value) {
    return value ? "True" : "False";
}

// A missing file, an unreadable one and a blank first line all give nullopt, so callers need a
// single test to leave their row empty. Trailing spaces and carriage returns are cut; getline has
// already taken the line break.
std::optional<std::string> ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

// The value of the first "key<TAB>: value" line of a /proc file.
std::optional<std::string> ProcField(const char* path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A cheap prefix test first; it also accepts longer keys that merely begin with this one,
        // which the test after the colon search sorts out.
        if (line.compare(0, key.size(), key) != 0) continue;
        auto colon = line.find(':', key.size());
        if (colon == std::string::npos) continue;
        // Only blanks may stand between the key and the colon. Asked for "model", the line "model
        // name : X" has 'n' as its first non-blank after the key, not the colon, and is passed
        // over.
        if (line.find_first_not_of(" \t", key.size()) != colon) continue;
        auto start = line.find_first_not_of(" \t", colon + 1);
        // A matching key with a blank value ends the search; later lines with the same key, such
        // as those of the next processor, are not tried.
        if (start == std::string::npos) return std::nullopt;
        return line.substr(start);
    }
    return std::nullopt;
}

// PRETTY_NAME of /etc/os-release, unquoted.
std::optional<std::string> OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=", so the value starts right after the equals sign.
        std::string value = line.substr(12);
        // A leading quote means the last character is its partner, and both are dropped: "Name 1"
        // in quotes becomes Name 1. The size test keeps a lone quote from making size() - 2 wrap
        // around.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// Null when no runtime is current, so a section can be built before the engine runs or after it
// has stopped.
Engine::PlatformBackend* Backend() {
    Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
    return runtime ? &runtime->Backend() : nullptr;
}

std::string F2(double value) {
    return fmt::format("{:.2f}", value);
}

}  // namespace

// Replaces the provider for every device window at once. With an empty provider the "Managed Used
// Size" row stays empty.
void DeviceWindow::SetScriptHeapProvider(ScriptHeapProvider provider) {
    ScriptHeap() = std::move(provider);
}

void DeviceWindow::OnStart() {
    // The only section that starts expanded. It is formatted again once more than three seconds
    // have gathered, because sampled memory figures go stale.
    infos.push_back(std::make_shared<ConsoleItemInfo>("Profiler Information",
                                                      &DeviceWindow::ProfilerInformation, true, 3.0f));
    // This section and the four after it use the default interval of 0, for which OnRefresh
    // returns false, so their page text stays as it was first formatted. ToString() and Entries()
    // still read current values.
    infos.push_back(
        std::make_shared<ConsoleItemInfo>("Application Information", &DeviceWindow::ApplicationInformation));
    infos.push_back(std::make_shared<ConsoleItemInfo>("Path Information", &DeviceWindow::PathInformation));
    infos.push_back(
        std::make_shared<ConsoleItemInfo>("System Information", &DeviceWindow::SystemInformation));
    infos.push_back(
        std::make_shared<ConsoleItemInfo>("Screen Information", &DeviceWindow::ScreenInformation));
    infos.push_back(
        std::make_shared<ConsoleItemInfo>("Graphics Information", &DeviceWindow::GraphicsInformation));
    // The short interval counts only while the section is expanded; collapsed, as it starts, it
    // costs nothing per frame.
    infos.push_back(
        std::make_shared<ConsoleItemInfo>("Input Information", &DeviceWindow::InputInformation, false, 0.1f));
}

// ---- formatters ----

std::string DeviceWindow::GetByteSizeText(std::int64_t size) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double x = static_cast<double>(size);
    std::size_t unit = 0;
    // Sizes up to 1023, zero and negative ones included, skip the scaling and stay in bytes: 512
    // gives "512.00 B".
    if (size > 1023) {
        // Stops at the last unit, so huge sizes grow in TB instead of running off the table: 5120
        // TB prints as "5120.00 TB".
        while (x >= 1024 && unit + 1 < std::size(units)) {
            // 0.0009765625 is 1/1024, a power of two, so scaling adds no rounding error. 1536
            // becomes 1.5 after one step and prints as "1.50 KB".
            x *= 0.0009765625;
            ++unit;
        }
    }
    return fmt::format("{:.2f} {}", x, units[unit]);
}

std::string DeviceWindow::GetBatteryLevelText(float batteryLevel) {
    // A negative level is the mark for "not known", which SystemInformation passes as -1.
    // Otherwise the level is a fraction: 0.87 gives "87%".
    if (batteryLevel < 0) return "Unavailable";
    return fmt::format("{:.0f}%", std::round(batteryLevel * 100));
}

std::string DeviceWindow::GetResolutionText(const Engine::Resolution& r) {
    return fmt::format("{} x {} @ {}Hz", r.width, r.height, r.refreshRate);
}

std::string DeviceWindow::GetResolutionsText(const std::vector<Engine::Resolution>& resolutions) {
    std::string out;
    for (const auto& r : resolutions) {
        // The separator goes in front of each entry but the first, so there is none at the end and
        // an empty list gives an empty string.
        if (!out.empty()) out += "; ";
        out += GetResolutionText(r);
    }
    return out;
}

std::string DeviceWindow::GetScreenPixelsText(int pixels, float dpi) {
    // An unknown density of 0 counts as 96 dots per inch, which also avoids a division by zero.
    // 1920 pixels then give 20.00 in and 50.80 cm.
    double d = dpi == 0 ? 96.0 : dpi;
    return fmt::format("{} px / {:.2f} in / {:.2f} cm", pixels, pixels / d, pixels / d * 2.54);
}

std::string DeviceWindow::GetCutoutsString(const std::vector<Engine::Rect>& cutouts) {
    std::string out;
    for (const auto& r : cutouts) {
        if (!out.empty()) out += "; ";
        out += r.ToString();
    }
    return out;
}

std::string DeviceWindow::GetSleepTimeoutText(int sleepTimeout) {
    return std::to_string(sleepTimeout);
}

std::string DeviceWindow::GetShaderLevelText(int shaderLevel) {
    // The level holds major and minor version as two decimal digits: 35 gives "Shader Model 3.5"
    // and 50 gives "Shader Model 5.0".
    return fmt::format("Shader Model {}.{}", shaderLevel / 10, shaderLevel % 10);
}

std::string DeviceWindow::GetAccelerationEventString(const Engine::AccelerationEvent& accelerationEvent) {
    return fmt::format("Position:{},deltaTime:{}", accelerationEvent.acceleration.ToString(),
                       accelerationEvent.deltaTime);
}

std::string DeviceWindow::GetAccelerationEventsText(
    const std::vector<Engine::AccelerationEvent>& accelerationEvents) {
    std::string out;
    for (const auto& e : accelerationEvents) {
        if (!out.empty()) out += "; ";
        out += GetAccelerationEventString(e);
    }
    return out;
}

// ---- sections ----

namespace {

// Every row of a section, in its order, with an empty value until the builder knows one: a fact this
// machine cannot tell keeps its row, so the page reads the same everywhere.
void SeedRows(InfoMap& map, std::initializer_list<const char*> rows) {
    // InfoMap keeps insertion order and replaces values in place, so this list alone fixes the row
    // order and the builders may set values in any order. A key that is set later but not listed
    // here, or spelled differently, lands as an extra row at the end.
    for (const char* row : rows)
        map.Set(row, "");
}

}  // namespace

void DeviceWindow::ProfilerInformation(InfoMap& map) {
    // "Managed Heap Size", "Temp Allocator Size" and the graphics driver row get no value below
    // and stay empty.
    SeedRows(map, {"Managed Used Size", "Managed Heap Size", "Used Heap Size", "Temp Allocator Size",
                   "Total Allocated Memory", "Total Reserved Memory", "Total Unused Reserved Memory",
                   "Allocated Memory For Graphics Driver", "Supported", "Enabled", "Max Used Memory",
                   "Log File", "Area Count"});
    if (ScriptHeap()) {
        std::int64_t luaBytes = ScriptHeap()();
        // A negative answer from the provider means the size is not known, and the row keeps its
        // empty value.
        if (luaBytes >= 0) map.Set("Managed Used Size", GetByteSizeText(luaBytes));
    }
    // The process heap as the C allocator reports it.
    struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped on their own, outside the arenas, so hblkhd is added both to the
    // bytes in use and to the reserved ones. With an arena of 10 MB, 6 MB of it used, and 4 MB
    // mapped, 10 MB are in use and 14 MB reserved.
    auto inUse = static_cast<std::int64_t>(info.uordblks + info.hblkhd);
    auto reserved = static_cast<std::int64_t>(info.arena + info.hblkhd);
    map.Set("Used Heap Size", GetByteSizeText(static_cast<std::int64_t>(info.uordblks)));
    map.Set("Total Allocated Memory", GetByteSizeText(inUse));
    map.Set("Total Reserved Memory", GetByteSizeText(reserved));
    // fordblks counts free bytes inside the arenas only; mapped blocks go back to the system when
    // freed and never show up here.
    map.Set("Total Unused Reserved Memory", GetByteSizeText(static_cast<std::int64_t>(info.fordblks)));
    // The engine's profiler: its scopes are always built in; it runs while a trace is recorded.
    const Engine::TraceRecorder* trace = Engine::TraceRecorder::Current();
    map.Set("Supported", Flag(true));
    map.Set("Enabled", Flag(Engine::Profiler::Enabled()));
    map.Set("Max Used Memory", GetByteSizeText(static_cast<std::int64_t>(Engine::Profiler::RingBytes())));
    // With no recorder current, the row tells how to start a recording and the area count below is
    // 0. Both rows use the one pointer read above, so they speak of the same recorder.
    map.Set("Log File",
            trace ? trace->File().string() : std::string("none (kestrune run --profile FILE.json)"));
    map.Set("Area Count", std::to_string(trace ? trace->AreaCount() : 0));
}

void DeviceWindow::ApplicationInformation(InfoMap& map) {
    // Rows that get no value below, such as "Company Name" or "Build Guid", are shown empty.
    SeedRows(map, {"Platform",
                   "System Language",
                   "Application Version",
                   "Product Name",
                   "Company Name",
                   "Identifier",
                   "Install Name",
                   "Internet Reachability",
                   "Target Frame Rate",
                   "Splash Screen IsFinished",
                   "Run In Background",
                   "Background Loading Priority",
                   "Is Mobile Platform",
                   "Is Console Platform",
                   "Is Focused",
                   "Is Playing",
                   "Is Editor",
                   "Engine Version",
                   "Install Mode",
                   "Sandbox Type",
                   "Is Batch Mode",
                   "Build Guid",
                   "Cloud Project Id"});
    map.Set("Platform", Engine::Application::PlatformName());
    // An unset LANG and one set to nothing are treated alike: the row stays empty.
    if (const char* lang = std::getenv("LANG"); lang && *lang) map.Set("System Language", lang);
    map.Set("Application Version", Engine::Application::Version());
    map.Set("Product Name", Engine::Application::ProductName());
    map.Set("Identifier", Engine::Application::Identifier());
    map.Set("Target Frame Rate", std::to_string(Engine::Application::TargetFrameRate()));
    map.Set("Is Mobile Platform", Flag(false));
    map.Set("Is Console Platform", Flag(false));
    map.Set("Is Editor", Flag(Engine::Application::IsEditor()));
    SDL_version linked;
    // Asks the SDL library loaded at run time, which can be newer than the headers this was
    // compiled with.
    SDL_GetVersion(&linked);
    map.Set("Engine Version", fmt::format("SDL {}.{}.{}", linked.major, linked.minor, linked.patch));
    map.Set("Is Batch Mode", Flag(Engine::Application::IsHeadless()));
}

void DeviceWindow::PathInformation(InfoMap& map) {
    SeedRows(map, {"Data Path", "Persistent Data Path", "Streaming Assets Path", "Temporary Cache Path",
                   "Console Log Path"});
    map.Set("Data Path", Engine::Application::DataPath().string());
    map.Set("Persistent Data Path", Engine::Application::PersistentDataPath().string());
    map.Set("Streaming Assets Path", Engine::Application::StreamingAssetsPath().string());
    map.Set("Temporary Cache Path", Engine::Application::TemporaryCachePath().string());
    // The path is put together here from the persistent data folder; nothing checks that the log
    // file exists.
    map.Set("Console Log Path", (Engine::Application::PersistentDataPath() / "Player.log").string());
}

void DeviceWindow::SystemInformation(InfoMap& map) {
    SeedRows(map, {"Operating System", "Operating System Family", "Device Unique ID", "Device Name",
                   "Device Type", "Device Model", "Processor Type", "Processor Count", "Processor Frequency",
                   "System Memory Size", "Battery Status", "Battery Level", "Supports Audio",
                   "Supports Location Service", "Supports Accelerometer", "Supports Gyroscope",
                   "Supports Vibration"});
    struct utsname name {};
    // Kept because both branches below depend on it: name.release may only be shown when the call
    // succeeded.
    bool haveUname = uname(&name) == 0;
    // The distribution's name is preferred, with the kernel release added when known, as in "Name
    // 1 (kernel 6.1.0)". Without it the kernel's own name and release stand in, and if both
    // sources fail the row stays empty.
    if (auto pretty = OsReleaseName()) {
        map.Set("Operating System",
                haveUname ? fmt::format("{} (kernel {})", *pretty, name.release) : *pretty);
    } else if (haveUname) {
        map.Set("Operating System", fmt::format("{} {}", name.sysname, name.release));
    }
    map.Set("Operating System Family", SDL_GetPlatform());
    if (auto id = ReadFirstLine("/etc/machine-id")) map.Set("Device Unique ID", *id);
    char host[256] = {};
    // The buffer is zeroed and the call is told of one byte less, so the name ends in a zero even
    // if it was cut short. An empty host name leaves the row empty.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) map.Set("Device Name", host);
    map.Set("Device Type", "Desktop");
    // Firmware tables are not exposed on every machine, containers and many boards among them; the
    // row is then empty.
    if (auto model = ReadFirstLine("/sys/class/dmi/id/product_name")) map.Set("Device Model", *model);
    // /proc/cpuinfo repeats its block for each logical processor; the first one speaks for all.
    // Architectures that print no "model name" leave the row empty.
    if (auto cpu = ProcField("/proc/cpuinfo", "model name")) map.Set("Processor Type", *cpu);
    map.Set("Processor Count", std::to_string(SDL_GetCPUCount()));
    // The preferred source is the maximum clock, given in kHz: 3600000 becomes "3600 MHz", with
    // any fraction cut off.
    if (auto khz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
        map.Set("Processor Frequency", fmt::format("{} MHz", std::atoll(khz->c_str()) / 1000));
    } else if (auto mhz = ProcField("/proc/cpuinfo", "cpu MHz")) {
        // The fallback is the first processor's clock as /proc/cpuinfo gives it, already in MHz
        // but with decimals, so it is rounded: "2899.998" gives "2900 MHz". It may be the
        // momentary clock, not the maximum.
        map.Set("Processor Frequency", fmt::format("{} MHz", std::llround(std::atof(mhz->c_str()))));
    }
    map.Set("System Memory Size", fmt::format("{} MB", SDL_GetSystemRAM()));
    // SDL reports -1 for a figure it cannot tell. The remaining seconds are asked for but not
    // shown.
    int seconds = -1, percent = -1;
    SDL_PowerState power = SDL_GetPowerInfo(&seconds, &percent);
    static const char* const states[] = {"Unknown", "Discharging", "NotCharging", "Charging", "Full"};
    if (power != SDL_POWERSTATE_UNKNOWN) {
        // A machine without a battery shows as "NotCharging". Once unknown has been ruled out
        // above, the only state left for the last branch is a charged battery, shown as "Full".
        const char* state = power == SDL_POWERSTATE_ON_BATTERY   ? states[1]
                            : power == SDL_POWERSTATE_NO_BATTERY ? states[2]
                            : power == SDL_POWERSTATE_CHARGING   ? states[3]
                                                                 : states[4];
        map.Set("Battery Status", state);
    } else {
        map.Set("Battery Status", states[0]);
    }
    // SDL counts from 0 to 100 while the formatter takes a fraction, so 87 is passed as 0.87. An
    // unknown percentage goes in as -1 and comes out as "Unavailable".
    map.Set("Battery Level", GetBatteryLevelText(percent < 0 ? -1.0f : percent / 100.0f));
}

void DeviceWindow::ScreenInformation(InfoMap& map) {
    SeedRows(map,
             {"Current Resolution", "Screen Width", "Screen Height", "Screen Orientation",
              "Auto Landscape Left", "Auto Landscape Right", "Auto Portrait", "Auto Portrait Upside Down",
              "Screen DPI", "Safe Area", "Sleep Timeout", "Is Full Screen", "Full Screen Mode", "Cutouts",
              "Brightness", "Cursor Visible", "Cursor Lock State", "Support Resolutions"});
    // With no current runtime there is no screen to ask, so the section is left with its rows
    // empty.
    if (!Engine::Runtime::CurrentOrNull()) return;
    using Engine::Screen;
    // Read once, so that width, height and the density row are all based on the same value.
    float dpi = Screen::Dpi();
    map.Set("Current Resolution", GetResolutionText(Screen::CurrentResolution()));
    map.Set("Screen Width", GetScreenPixelsText(Screen::Width(), dpi));
    map.Set("Screen Height", GetScreenPixelsText(Screen::Height(), dpi));
    map.Set("Screen Orientation", Engine::ScreenOrientationName(Screen::Orientation()));
    map.Set("Auto Landscape Left", Flag(Screen::AutorotateToLandscapeLeft()));
    map.Set("Auto Landscape Right", Flag(Screen::AutorotateToLandscapeRight()));
    map.Set("Auto Portrait", Flag(Screen::AutorotateToPortrait()));
    map.Set("Auto Portrait Upside Down", Flag(Screen::AutorotateToPortraitUpsideDown()));
    // The sizes above fall back to 96 when the density is 0, but the row itself stays empty so
    // that an assumed figure does not pass for a measured one.
    if (dpi > 0) map.Set("Screen DPI", F2(dpi));
    map.Set("Safe Area", Screen::SafeArea().ToString());
    map.Set("Sleep Timeout", GetSleepTimeoutText(Screen::SleepTimeout()));
    map.Set("Is Full Screen", Flag(Screen::FullScreen()));
    map.Set("Full Screen Mode", Engine::FullScreenModeName(Screen::GetFullScreenMode()));
    map.Set("Cutouts", GetCutoutsString(Screen::Cutouts()));
    map.Set("Brightness", F2(Screen::Brightness()));
    map.Set("Cursor Visible", Flag(Engine::Cursor::Visible()));
    map.Set("Cursor Lock State", Engine::CursorLockModeName(Engine::Cursor::LockState()));
    map.Set("Support Resolutions", GetResolutionsText(Screen::Resolutions()));
}

void DeviceWindow::GraphicsInformation(InfoMap& map) {
    // SDL can answer only a few of these rows; the rest stay empty.
    SeedRows(map, {"Device ID",
                   "Device Name",
                   "Device Vendor ID",
                   "Device Vendor",
                   "Device Type",
                   "Device Version",
                   "Memory Size",
                   "Multi Threaded",
                   "Max Texture Size",
                   "Supported Render Target Count",
                   "Shader Level",
                   "Global Maximum LOD",
                   "Global Render Pipeline",
                   "Active Tier",
                   "Active Color Gamut",
                   "NPOT Support",
                   "Copy Texture Support",
                   "Uses Reversed ZBuffer",
                   "Max Cubemap Size",
                   "Graphics UV Starts At Top",
                   "Has Hidden Surface Removal On GPU",
                   "Has Dynamic Uniform Array Indexing In Fragment Shaders",
                   "Has Mip Max Level",
                   "Preserve Frame Buffer Alpha",
                   "Min Constant Buffer Offset Alignment",
                   "Supports Instancing",
                   "Supports Shadows",
                   "Supports Raw Shadow Depth Sampling",
                   "Supports Compute Shader",
                   "Supports Sparse Textures",
                   "Supports 3D Textures",
                   "Supports 2D Array Textures",
                   "Supports Motion Vectors",
                   "Supports Cubemap Array Textures",
                   "Supports 3D Render Textures",
                   "Supports Texture Wrap Mirror Once",
                   "Supports Async Compute",
                   "Supports Multisampled Textures",
                   "Supports Async GPU Readback",
                   "Supports 32bits Index Buffer",
                   "Supports Hardware Quad Topology",
                   "Supports Mip Streaming",
                   "Supports Multisample Auto Resolve",
                   "Supports Separated Render Targets Blend",
                   "Supports Graphics Fence",
                   "Supports Set Constant Buffer"});
    Engine::PlatformBackend* backend = Backend();
    // Either link can be missing, as when no runtime is current; a null renderer leads to the
    // driver-only branch at the end.
    Engine::Renderer* renderer = backend ? backend->GetRenderer() : nullptr;
    SDL_RendererInfo info{};
    // info is read only after SDL has filled it; a missing native renderer or a failed query both
    // take the else branch.
    if (renderer && renderer->Native() && SDL_GetRendererInfo(renderer->Native(), &info) == 0) {
        const char* rendererName = info.name ? info.name : "";
        // SDL knows only the name of its rendering backend, so it serves for both rows. On OpenGL
        // the device name is replaced below by the driver's own string, while the type keeps the
        // backend's name.
        map.Set("Device Name", rendererName);
        map.Set("Device Type", rendererName);
        if (const char* driver = SDL_GetCurrentVideoDriver())
            map.Set("Device Version", fmt::format("SDL video driver {}", driver));
        // The larger of the two limits is shown: 16384 by 8192 gives 16384. SDL uses 0 when it
        // states no limit, and the row then stays empty.
        int maxSize = std::max(info.max_texture_width, info.max_texture_height);
        if (maxSize > 0) map.Set("Max Texture Size", std::to_string(maxSize));
        // Tells whether the renderer can draw into a texture at all, not how many targets can be
        // bound at once.
        map.Set("Supported Render Target Count",
                std::to_string((info.flags & SDL_RENDERER_TARGETTEXTURE) ? 1 : 0));
        // The GL driver's own strings when the renderer runs on OpenGL.
        if (SDL_GL_GetCurrentContext()) {
            using GetString = const unsigned char* (*)(unsigned int);
            // Looked up at run time through SDL, so the program does not have to link against
            // OpenGL. The lookup is made only with a context current on this thread, which
            // glGetString needs.
            if (auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
                // The standard OpenGL values, spelled out here so that no OpenGL header is needed.
                constexpr unsigned int GL_VENDOR = 0x1F00, GL_RENDERER = 0x1F01, GL_VERSION = 0x1F02;
                // glGetString returns null on an error, so each string is tested by itself; a
                // failed one leaves the row as it was, empty for the vendor and with SDL's value
                // for name and version.
                if (auto* v = glGetString(GL_VENDOR))
                    map.Set("Device Vendor", reinterpret_cast<const char*>(v));
                if (auto* r = glGetString(GL_RENDERER))
                    map.Set("Device Name", reinterpret_cast<const char*>(r));
                if (auto* v = glGetString(GL_VERSION))
                    map.Set("Device Version", reinterpret_cast<const char*>(v));
            }
        }
        map.Set("Multi Threaded", Flag(false));
    } else if (const char* driver = SDL_GetCurrentVideoDriver()) {
        map.Set("Device Version", fmt::format("SDL video driver {}", driver));
    }
}

void DeviceWindow::InputInformation(InfoMap& map) {
    SeedRows(map, {"Touch Supported", "Touch Pressure Supported", "Stylus Touch Supported",
                   "Multi Touch Enabled", "Touch Count", "Simulate Mouse With Touches", "Touches",
                   "Mouse Position", "Acceleration", "Acceleration Event Count", "Acceleration Events"});
    // Input is asked only while a runtime is current; otherwise the rows stay empty.
    if (!Engine::Runtime::CurrentOrNull()) return;
    using Engine::Input;
    map.Set("Touch Supported", Flag(Input::TouchSupported()));
    map.Set("Touch Pressure Supported", Flag(Input::TouchPressureSupported()));
    map.Set("Stylus Touch Supported", Flag(Input::StylusTouchSupported()));
    map.Set("Multi Touch Enabled", Flag(Input::MultiTouchEnabled()));
    map.Set("Touch Count", std::to_string(Input::TouchCount()));
    map.Set("Simulate Mouse With Touches", Flag(Input::SimulateMouseWithTouches()));
    std::string touches;
    for (const auto& t : Input::Touches()) {
        // Touches are joined with ";" between them and none at the end; with no touch down the row
        // is set to an empty text.
        if (!touches.empty()) touches += ";";
        touches += fmt::format("position:{},deltaPos:{},rawPos:{},pressure:{},phase:{}",
                               t.position.ToString(), t.deltaPosition.ToString(), t.rawPosition.ToString(),
                               t.pressure, Engine::TouchPhaseName(t.phase));
    }
    map.Set("Touches", touches);
    map.Set("Mouse Position", Input::MousePosition().ToString());
    map.Set("Acceleration", Input::Acceleration().ToString());
    map.Set("Acceleration Event Count", std::to_string(Input::AccelerationEventCount()));
    map.Set("Acceleration Events", GetAccelerationEventsText(Input::AccelerationEvents()));
}

}  // namespace Core::Log
