// The remote-configuration message builder and the crash-report parser on arbitrary input: a message
// that is a JSON object with the ten members in order, or RemoteConfigError; a report always.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "sdk/crash_report_parser.hpp"
#include "sdk/sdk_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        std::string message = Core::SDK::SdkMessage::RemoteConfigFromServer(body);
        auto parsed = nlohmann::ordered_json::parse(message);
        if (!parsed.is_object() || parsed.size() != 10 || parsed.begin().key() != "msgId" ||
            parsed["msgId"] != 105)
            std::abort();
    } catch (const Core::SDK::RemoteConfigError&) {
    }
    std::string text(body);
    auto report = Core::SDK::CrashReport::Build(Core::SDK::LogSeverity::LogError, "", text, text);
    if (report.name.empty()) std::abort();
    Core::SDK::CrashReport::Build(Core::SDK::LogSeverity::LogException, "", text, "");
    Core::SDK::CrashReport::CleanStackTrace(text);
    return 0;
}
