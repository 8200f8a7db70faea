#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Net {

// How a remote cuts its byte stream into messages: "raw" (each arrival as it came) or a big-endian
// length prefix of two ("u16be") or four ("u32be") bytes before every message.
struct Framing {
    enum class Kind { Raw, U16BE, U32BE };

    static constexpr std::size_t kDefaultMaxMessage = std::size_t{1} << 20;

    Kind kind = Kind::Raw;
    // The largest message accepted from the peer, in bytes (the prefix not counted).
    std::size_t maxMessage = kDefaultMaxMessage;

    static std::optional<Kind> ParseKind(std::string_view name);
    static std::string_view KindName(Kind kind);

    std::size_t PrefixSize() const noexcept { return kind == Kind::U16BE ? 2 : kind == Kind::U32BE ? 4 : 0; }
    // The largest message the prefix can announce.
    std::uint64_t LargestPrefixed() const noexcept;
    // `data` with its prefix before it; the caller checks that LargestPrefixed() holds it.
    std::vector<std::uint8_t> Frame(std::string_view data) const;
};

// Cuts a received byte stream into whole messages, whatever way the stream was split into arrivals.
// Bytes of an unfinished message are kept (never more than maxMessage of them); a prefix announcing more
// than maxMessage stops the framer before anything of that size is allocated.
class MessageFramer {
  public:
    explicit MessageFramer(Framing framing = {}) : framing_(framing) {}

    // Starts a new stream.
    void Reset(Framing framing);

    // Hands every message completed by `bytes` to `sink` (as std::string&&), in order. False when a prefix
    // announces an oversized message; OversizedLength() then names its size, and the framer stays stopped
    // until Reset.
    template <typename Sink>
    bool Feed(std::span<const std::uint8_t> bytes, Sink&& sink);

    bool Stopped() const noexcept { return stopped_; }
    std::uint64_t OversizedLength() const noexcept { return oversized_; }
    const Framing& Settings() const noexcept { return framing_; }

  private:
    // Takes prefix bytes from the front of `bytes`; true once the prefix is whole (then `length_` holds
    // the announced size and `stopped_` is set when it is too large).
    bool TakePrefix(std::span<const std::uint8_t>& bytes);

    Framing framing_;
    std::uint8_t prefix_[4]{};
    std::size_t prefixHave_ = 0;
    bool inMessage_ = false;  // the prefix is whole; `length_` bytes of message follow
    std::uint64_t length_ = 0;
    std::string partial_;  // bytes of the current message received so far
    bool stopped_ = false;
    std::uint64_t oversized_ = 0;
};

template <typename Sink>
bool MessageFramer::Feed(std::span<const std::uint8_t> bytes, Sink&& sink) {
    if (stopped_) return false;
    if (framing_.kind == Framing::Kind::Raw) {
        if (!bytes.empty()) sink(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return true;
    }
    while (!bytes.empty() || (inMessage_ && length_ == 0)) {
        if (!inMessage_ && !TakePrefix(bytes)) return !stopped_;
        const std::size_t missing = static_cast<std::size_t>(length_) - partial_.size();
        const std::size_t take = std::min(missing, bytes.size());
        const char* data = reinterpret_cast<const char*>(bytes.data());
        if (partial_.empty() && take == missing) {
            sink(std::string(data, take));  // the whole message in this arrival: one copy
        } else {
            partial_.append(data, take);
            if (partial_.size() < length_) return true;
            sink(std::move(partial_));
            partial_ = std::string();
        }
        bytes = bytes.subspan(take);
        inMessage_ = false;
    }
    return true;
}

}  // namespace Core::Net
