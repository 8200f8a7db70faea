/*
 * Reads a compact description of binary data, one option character with an optional decimal count
 * at a time, and works out item sizes and alignment padding from it. Reader holds the state: its
 * place in the string, the byte order and the largest alignment, so a control character affects
 * only the items after it. A caller loops on Next and passes its own running offset to
 * PaddingBefore, because Reader does not track how many bytes came before. Size is such a loop
 * that only adds up. Bad formats are reported by throwing Error.
 */
#include "struct/struct_format.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace StructFormat {

namespace {

// Counts above this are taken as a broken format rather than a request for a huge buffer.
constexpr std::size_t kMaxCount = std::numeric_limits<int>::max();
constexpr std::size_t kMaxIntegerSize = 8;

// The compiler places d at the first offset after c that suits a double, so that offset is the
// alignment a bare '!' uses.
struct AlignProbe {
    char c;
    double d;
};
constexpr std::size_t kNativeMaxAlign = offsetof(AlignProbe, d);

std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    if (a > std::numeric_limits<std::size_t>::max() - b) throw Error("format size too large");
    return a + b;
}

}  // namespace

bool Reader::NativeLittleEndian() noexcept {
    return std::endian::native == std::endian::little;
}

// Returns fallback without moving when no digit stands at the current place, so 'i' means
// sizeof(int), while 'i0' gives 0 and is refused by Next.
std::size_t Reader::ReadCount(std::size_t fallback) {
    if (at_ >= format_.size() || format_[at_] < '0' || format_[at_] > '9') return fallback;
    std::size_t n = 0;
    while (at_ < format_.size() && format_[at_] >= '0' && format_[at_] <= '9') {
        n = n * 10 + static_cast<std::size_t>(format_[at_++] - '0');
        // Checking after each digit stops a long run of digits early instead of letting n keep
        // growing.
        if (n > kMaxCount) throw Error("count too large in format");
    }
    return n;
}

bool Reader::Next(Item& item) {
    while (at_ < format_.size()) {
        const char option = format_[at_++];
        item = Item{};
        item.option = option;
        // Controls and spaces use continue to fetch the next character; data options break out of
        // the switch and are returned.
        switch (option) {
            case ' ':
                continue;
            case '<':
                little_ = true;
                continue;
            case '>':
                little_ = false;
                continue;
            case '=':
                little_ = NativeLittleEndian();
                continue;
            case '!':
                maxAlign_ = ReadCount(kNativeMaxAlign);
                // A power of two has a single bit set, so n & (n - 1) is 0: 8 & 7 is 0, but 6 & 5
                // is 4. The masks in PaddingBefore depend on this.
                if (maxAlign_ == 0 || (maxAlign_ & (maxAlign_ - 1)) != 0) {
                    throw Error("alignment " + std::to_string(maxAlign_) + " is not a power of 2");
                }
                continue;
            case 'b':
            case 'B':
                item.kind = Kind::Integer;
                item.size = 1;
                break;
            case 'h':
            case 'H':
                item.kind = Kind::Integer;
                item.size = sizeof(short);
                break;
            case 'l':
            case 'L':
                item.kind = Kind::Integer;
                item.size = sizeof(long);
                break;
            case 'T':
                item.kind = Kind::Integer;
                item.size = sizeof(std::size_t);
                break;
            case 'i':
            case 'I':
                item.kind = Kind::Integer;
                item.size = ReadCount(sizeof(int));
                if (item.size < 1 || item.size > kMaxIntegerSize) {
                    throw Error("integral size " + std::to_string(item.size) + " is out of limits [1,8]");
                }
                break;
            case 'f':
                item.kind = Kind::Float;
                item.size = sizeof(float);
                break;
            case 'd':
                item.kind = Kind::Double;
                item.size = sizeof(double);
                break;
            case 'x':
                item.kind = Kind::Padding;
                item.size = 1;
                break;
            case 'c':
                item.kind = Kind::Fixed;
                item.size = ReadCount(1);
                break;
            case 's':
                // The size stays 0 because the length depends on the data, so callers must handle
                // this kind themselves.
                item.kind = Kind::String;
                break;
            default:
                throw Error(std::string("invalid format option '") + option + "'");
        }
        item.isSigned = option == 'b' || option == 'h' || option == 'l' || option == 'i';
        return true;
    }
    return false;
}

std::size_t Reader::PaddingBefore(std::size_t offset, const Item& item) const {
    if (maxAlign_ <= 1 || item.size <= 1) return 0;
    if (item.kind != Kind::Integer && item.kind != Kind::Float && item.kind != Kind::Double) return 0;
    // An item aligns to its own size, capped by the current maximum. So 'i3' is refused under '!4'
    // but aligns to 2 under '!2'.
    std::size_t align = item.size < maxAlign_ ? item.size : maxAlign_;
    if ((align & (align - 1)) != 0) {
        throw Error("alignment " + std::to_string(align) + " for option '" + item.option +
                    "' is not a power of 2");
    }
    // Distance to the next multiple of align; the outer mask turns a full step into 0. With align
    // 4, offset 5 gives (4 - 1) & 3 = 3 and offset 8 gives (4 - 0) & 3 = 0.
    return (align - (offset & (align - 1))) & (align - 1);
}

std::size_t Size(std::string_view format) {
    Reader reader(format);
    Item item;
    std::size_t total = 0;
    while (reader.Next(item)) {
        if (item.kind == Kind::String || (item.kind == Kind::Fixed && item.size == 0)) {
            throw Error("options 'c0' and 's' have no fixed size");
        }
        // Padding goes in first, as it depends on where the item would start. For '!4bi4' the
        // total goes to 1, then 4 after 3 bytes of padding, then 8.
        total = CheckedAdd(total, reader.PaddingBefore(total, item));
        total = CheckedAdd(total, item.size);
    }
    return total;
}

}  // namespace StructFormat
