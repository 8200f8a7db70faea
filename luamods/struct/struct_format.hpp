#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace StructFormat {

// A bad format, bad argument or short input; the module turns it into a Lua error with this text.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Kind { Integer, Float, Double, Padding, Fixed, String };

// One data item of a format. `size` is the byte count (for Fixed: the count, 0 meaning "variable").
struct Item {
    char option = 0;
    Kind kind = Kind::Padding;
    std::size_t size = 0;
    bool isSigned = false;
};

// Walks a format string item by item. Endianness and alignment controls are applied as they are met
// and are not returned as items.
class Reader {
  public:
    explicit Reader(std::string_view format) : format_(format) {}

    // The next data item, or false at the end of the format.
    bool Next(Item& item);
    bool LittleEndian() const noexcept { return little_; }
    // Padding bytes needed before `item` at `offset` under the current alignment.
    std::size_t PaddingBefore(std::size_t offset, const Item& item) const;

  private:
    std::size_t ReadCount(std::size_t fallback);

    std::string_view format_;
    std::size_t at_ = 0;
    bool little_ = NativeLittleEndian();
    std::size_t maxAlign_ = 1;

    static bool NativeLittleEndian() noexcept;
};

// Total size of a format; formats with "s" or "c0" have none.
std::size_t Size(std::string_view format);

}  // namespace StructFormat
