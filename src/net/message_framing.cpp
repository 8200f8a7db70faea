/*
 * Converts between messages and a byte stream in which a big-endian length may precede each
 * message. Framing builds outgoing frames; MessageFramer keeps the receiving state between chunks,
 * so a prefix may arrive split over several of them. Reset returns that state to the start of a
 * stream.
 */
#include "net/message_framing.hpp"

#include <algorithm>
#include <limits>

namespace Core::Net {

std::optional<Framing::Kind> Framing::ParseKind(std::string_view name) {
    if (name == "raw") return Kind::Raw;
    if (name == "u16be") return Kind::U16BE;
    if (name == "u32be") return Kind::U32BE;
    return std::nullopt;
}

std::string_view Framing::KindName(Kind kind) {
    switch (kind) {
        case Kind::Raw:
            return "raw";
        case Kind::U16BE:
            return "u16be";
        case Kind::U32BE:
            return "u32be";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "raw";
}

std::uint64_t Framing::LargestPrefixed() const noexcept {
    switch (kind) {
        case Kind::U16BE:
            return std::numeric_limits<std::uint16_t>::max();
        case Kind::U32BE:
            return std::numeric_limits<std::uint32_t>::max();
        case Kind::Raw:
            break;
    }
    // Raw writes no length, so no prefix width limits it.
    return std::numeric_limits<std::uint64_t>::max();
}

std::vector<std::uint8_t> Framing::Frame(std::string_view data) const {
    const std::size_t prefix = PrefixSize();
    std::vector<std::uint8_t> bytes(prefix + data.size());
    const std::uint64_t length = data.size();
    // Highest byte first: with u16be and 258 bytes of data, the shifts by 8 and 0 give 1 and 2.
    for (std::size_t i = 0; i < prefix; ++i)
        bytes[i] = static_cast<std::uint8_t>(length >> (8 * (prefix - 1 - i)));
    if (!data.empty()) std::memcpy(bytes.data() + prefix, data.data(), data.size());
    return bytes;
}

void MessageFramer::Reset(Framing framing) {
    framing_ = framing;
    prefixHave_ = 0;
    inMessage_ = false;
    length_ = 0;
    partial_ = std::string();
    stopped_ = false;
    oversized_ = 0;
}

// False means either that more prefix bytes are needed or that the length is over the limit;
// stopped_ tells the two apart.
bool MessageFramer::TakePrefix(std::span<const std::uint8_t>& bytes) {
    const std::size_t size = framing_.PrefixSize();
    const std::size_t take = std::min(size - prefixHave_, bytes.size());
    std::copy_n(bytes.begin(), take, prefix_ + prefixHave_);
    prefixHave_ += take;
    bytes = bytes.subspan(take);
    if (prefixHave_ < size) return false;
    prefixHave_ = 0;
    length_ = 0;
    for (std::size_t i = 0; i < size; ++i)
        length_ = (length_ << 8) | prefix_[i];
    // A length equal to maxMessage still passes.
    if (length_ > framing_.maxMessage) {
        stopped_ = true;
        oversized_ = length_;
        return false;
    }
    inMessage_ = true;
    return true;
}

}  // namespace Core::Net
