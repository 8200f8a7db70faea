// Runs console command lines made from arbitrary bytes: every line must end in a message and a false
// result or in a call of the handler, never in a crash, a hang or unbounded recursion.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.hpp"
#include "console/commander.hpp"
#include "engine/node.hpp"

namespace {

// Huge sits at bit 30, close to the top of a 32-bit int, while WideBig at bit 40 (1099511627776)
// fits only a 64-bit integer, so cutting values to 32 bits would lose it.
enum class Mode : int { Off = 0, Slow = 1, Fast = 2, Huge = 1 << 30 };
enum Wide : std::int64_t { WideBig = 1ll << 40 };

struct Probe : Engine::Component {};

// The commander's output callback captures this, so a Registry has to stay at one address for as
// long as its commander is used; the static in the entry point ensures that.
struct Registry {
    std::size_t printed = 0;
    Core::Log::Commander commander{[this](const std::string& line) { printed += line.size(); }};
    std::vector<std::string> names;

    // The parameter types can't be deduced from the name, so callers spell them out. The handler
    // ignores its arguments: what is exercised is turning text into them.
    template <typename... A>
    void Add(const std::string& name) {
        commander.AddCommand(name, "", [](A...) {});
        names.push_back(name);
    }

    // The order of the Add calls fixes each command's index in names, so inserting one in the
    // middle changes which command a saved input reaches.
    Registry() {
        Engine::Log::ConfigureSinks(false);
        Core::Log::RegisterEnum<Mode>(
            {{"Off", Mode::Off}, {"Slow", Mode::Slow}, {"Fast", Mode::Fast}, {"Huge", Mode::Huge}});
        Core::Log::RegisterEnum<Wide>({{"WideBig", WideBig}});
        Add<>("none");
        Add<std::int32_t>("i32");
        Add<std::uint32_t>("u32");
        Add<std::int64_t>("i64");
        Add<std::uint64_t>("u64");
        Add<std::int16_t>("i16");
        Add<std::uint16_t>("u16");
        Add<std::uint8_t>("u8");
        Add<std::int8_t>("i8");
        Add<float>("f32");
        Add<double>("f64");
        Add<Core::Log::Decimal>("dec");
        Add<char16_t>("chr");
        Add<std::string>("str");
        Add<bool>("bool");
        Add<Engine::Vector2>("v2");
        Add<Engine::Vector3>("v3");
        Add<Engine::Vector4>("v4");
        Add<Engine::Quaternion>("quat");
        Add<Engine::Color>("col");
        Add<Engine::Color32>("col32");
        Add<Engine::Rect>("rect");
        Add<Engine::RectOffset>("offset");
        Add<Engine::Bounds>("bounds");
        Add<Engine::Node*>("node");
        Add<Probe*>("comp");
        Add<Mode>("mode");
        Add<Wide>("wide");
        Add<std::vector<std::int32_t>>("ints");
        Add<std::vector<std::vector<std::int32_t>>>("nested");
        Add<std::vector<std::vector<std::vector<Engine::Vector3>>>>("deep");
        Add<std::list<std::string>>("strings");
        Add<std::vector<Mode>>("modes");
        Add<std::int32_t, Engine::Vector3, float, std::string>("four");
        Add<bool, Engine::Color32, std::vector<float>, Mode>("mixed");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the rest, so the commands are registered once.
    static Registry registry;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    registry.commander.ExecuteCommand(text);
    // The first byte picks a command, so the rest reaches every parameter kind's parser.
    if (size > 0) {
        // With 35 names, a first byte of 36 ('$') gives index 1, so the input "$7" runs as "i32
        // 7".
        const std::string& name = registry.names[data[0] % registry.names.size()];
        registry.commander.ExecuteCommand(name + " " + std::string(text.substr(1)));
        // The result is dropped; this call only has to return. For a one-byte input substr(1) is
        // empty, not out of range.
        registry.commander.Parser().GetParseType(text.substr(1));
    }
    return 0;
}
