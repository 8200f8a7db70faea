// The remote-configuration reader on answers of realistic size: the input's first byte says how many
// kilobytes of it to repeat, as members a server might add, around the members the message needs. The
// reader must agree with a parse of the whole document: a message exactly when that finds the eight
// members with their types, holding their values.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "sdk/sdk_message.hpp"

namespace {

constexpr const char* kMembers =
    R"("versionCode":"120","qNumber":"1","qLink":"l","eventFreeStartTime":1,"eventFreeEndTime":2,)"
    R"("isCheckCheat":false,"maxVersionCode":306,"isDownloadFromKsrnSaveServer":false)";

// The answer: the fragment repeated to about `kilobytes` KiB (at least once), then or before the
// members, as the second byte chooses.
std::string Answer(const std::uint8_t* data, std::size_t size) {
    const std::size_t kilobytes = size > 0 ? data[0] : 0;
    const bool membersFirst = size > 1 && (data[1] & 1);
    const std::string_view fragment(reinterpret_cast<const char*>(data) + (size > 2 ? 2 : size),
                                    size > 2 ? size - 2 : 0);
    std::string body = "{";
    if (membersFirst) body += std::string(kMembers) + ",";
    if (!fragment.empty()) {
        do {
            body += fragment;
        } while (body.size() < kilobytes * 1024);
    }
    if (!membersFirst) body += std::string(kMembers);
    if (membersFirst && body.back() == ',') body.pop_back();
    return body + "}";
}

bool Agrees(const nlohmann::json& message, const nlohmann::json& answer, const char* key) {
    const nlohmann::json& want = answer.at(key);
    const nlohmann::json& got = message.at(key);
    if (want.is_number() && got.is_string()) return got.get<std::string>() == want.dump();
    return got == want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body = Answer(data, size);
    nlohmann::json answer;
    bool parsed = true;
    try {
        answer = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception&) {
        parsed = false;
    }
    try {
        const auto message = nlohmann::json::parse(Core::SDK::SdkMessage::RemoteConfigFromServer(body));
        if (!parsed || !answer.is_object()) __builtin_trap();  // a message from a document that is none
        for (const char* key : {"versionCode", "qNumber", "qLink", "eventFreeStartTime", "eventFreeEndTime",
                                "isCheckCheat", "maxVersionCode", "isDownloadFromKsrnSaveServer"}) {
            if (!answer.contains(key) || !Agrees(message, answer, key)) __builtin_trap();
        }
    } catch (const Core::SDK::RemoteConfigError&) {
        // Refused: then the document must lack a member of the right type, or be no object at all.
        if (parsed && answer.is_object()) {
            const auto text = [&](const char* k) {
                return answer.contains(k) && (answer[k].is_string() || answer[k].is_number());
            };
            const auto integer = [&](const char* k) {
                return answer.contains(k) && answer[k].is_number_integer() &&
                       !(answer[k].is_number_unsigned() &&
                         answer[k].get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX));
            };
            const auto boolean = [&](const char* k) { return answer.contains(k) && answer[k].is_boolean(); };
            if (text("versionCode") && text("qNumber") && text("qLink") && integer("eventFreeStartTime") &&
                integer("eventFreeEndTime") && boolean("isCheckCheat") && text("maxVersionCode") &&
                boolean("isDownloadFromKsrnSaveServer"))
                __builtin_trap();
        }
    }
    return 0;
}
