// Runs the console's suggestion pass on arbitrary command-line text, keystroke by keystroke, against
// commands of several parameter kinds: every prefix must give a list (maybe empty) and suggestion
// texts, never a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/controller/console_controller.hpp"
#include "engine/runtime.hpp"

namespace {

// Members are destroyed in reverse order, so the controller goes before the runtime it was created
// under.
struct Setup {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Core::Log::ConsoleController> ctrl;

    Setup() {
        char folder[] = "/tmp/kestrune-fuzz-suggest-XXXXXX";
        // mkdtemp replaces the X characters in place, hence a writable array and not a string
        // literal. If it fails, the data and cache folders go directly under /tmp.
        std::string dir = mkdtemp(folder) ? folder : "/tmp";
        Engine::RuntimeOptions options;
        options.headless = true;
        options.logToStderr = false;
        options.logToFile = false;
        options.persistentDataDir = dir + "/data";
        options.temporaryCacheDir = dir + "/cache";
        runtime = std::make_unique<Engine::Runtime>(options);
        ctrl = std::make_unique<Core::Log::ConsoleController>(50);
        ctrl->Start(false);
        auto& c = ctrl->GetCommander();
        // Several names begin with "s", and one is just "s", so a short prefix can fit more than
        // one command.
        c.AddCommand("spawn", "make things appear in the world", [](int, float) {}, {"count", "size"});
        c.AddCommand("speed", "", [](double) {}, {"factor"});
        c.AddCommand("say", "says a text", [](std::string) {}, {"text"});
        c.AddCommand("move", "", [](Engine::Vector3, bool) {}, {"to", "run"});
        c.AddCommand("list", "", [](std::vector<int>) {}, {"values"});
        c.AddCommand("s", "", [] {});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    // Each extra byte adds a pass over a longer prefix, so total work grows with the square of the
    // length; 512 bytes bound it to 513 passes.
    std::string_view text(reinterpret_cast<const char*>(data), size < 512 ? size : 512);
    Core::Log::ConsoleController& ctrl = *setup.ctrl;
    // Starts at 0 and includes the full length: "ab" is tried as "", "a" and "ab".
    for (std::size_t end = 0; end <= text.size(); ++end) {
        ctrl.OnInputSuggestCommand(text.substr(0, end));
        for (const auto& info : ctrl.SuggestInfos())
            (void)ctrl.GetRendererSuggestString(info);
    }
    // The controller is shared between inputs, so each one closes with an empty command after its
    // last prefix.
    ctrl.OnEndCommand("");
    return 0;
}
