// HTTP body handling on arbitrary chunks: the body never passes its limit, a stopped transfer stays
// stopped and keeps nothing, and the completion log line shows a bounded, unbroken prefix.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "net/http_task.hpp"
#include "web/response_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t limit = 1 + data[0] * 16;
    const std::size_t chunkSize = 1 + data[1];
    Engine::ResponseBody body(limit);
    std::string expected;
    bool stopped = false;
    for (std::size_t pos = 2; pos < size; pos += chunkSize) {
        std::string chunk(reinterpret_cast<const char*>(data) + pos, std::min(chunkSize, size - pos));
        const std::size_t taken = Engine::ResponseBody::WriteCallback(chunk.data(), 1, chunk.size(), &body);
        if (taken == chunk.size() && !stopped) {
            expected += chunk;
        } else if (taken != 0) {
            __builtin_trap();  // all or nothing
        } else {
            stopped = true;
        }
    }
    if (body.Bytes().size() > limit) __builtin_trap();
    if (stopped != (body.GetStatus() != Engine::ResponseBody::Status::Ok)) __builtin_trap();
    if (stopped ? !body.Bytes().empty() || body.ErrorText().empty() : body.Bytes() != expected)
        __builtin_trap();

    const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string logged = Core::HttpTask::ContentForLog(content);
    if (logged.size() > Core::HttpTask::MAX_LOGGED_CONTENT + 32) __builtin_trap();
    if (Engine::Utf8::IsValid(content) && !Engine::Utf8::IsValid(logged))
        __builtin_trap();  // no cut character
    return 0;
}
