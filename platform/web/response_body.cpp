/*
 * Collects a response chunk by chunk: libcurl calls WriteCallback(), which forwards to Write(),
 * and the first failure sticks in status_ for ErrorText() to explain.
 */
#include "web/response_body.hpp"

#include <fmt/format.h>

namespace Engine {

std::size_t ResponseBody::WriteCallback(char* data, std::size_t size, std::size_t count,
                                        void* body) noexcept {
    // libcurl documents `size` as always 1.
    return static_cast<ResponseBody*>(body)->Write(std::string_view(data, size * count));
}

std::size_t ResponseBody::Write(std::string_view bytes) noexcept {
    // After a failure further chunks are refused, so a cut body can't grow again.
    if (status_ != Status::Ok) return 0;
    // Subtracting avoids the overflow that adding the sizes could cause. With a limit of 10 and 7
    // bytes stored, 3 more fit and 4 fail.
    if (bytes.size() > limit_ - bytes_.size()) {
        status_ = Status::TooLarge;
    } else {
        try {
            Store(bytes_, bytes);
            return bytes.size();
        } catch (...) {
            status_ = Status::StoreFailed;
        }
    }
    // What was stored is of no use once the body is incomplete; give the memory back at once.
    std::string().swap(bytes_);
    // A count other than the chunk's size makes libcurl end the transfer.
    return 0;
}

std::string ResponseBody::TooLargeText(std::size_t limit) {
    return fmt::format(
        "the response body is larger than the limit of {} bytes (setting \"httpMaxBodySize\"); the "
        "transfer was stopped",
        limit);
}

std::string ResponseBody::ErrorText() const {
    switch (status_) {
        case Status::Ok:
            break;
        case Status::TooLarge:
            return TooLargeText(limit_);
        case Status::StoreFailed:
            return "the response body could not be stored (out of memory); the transfer was stopped";
    }
    return {};
}

}  // namespace Engine
