/*
 * Encodes integers into protobuf wire bytes, varint or little-endian fixed width whatever the
 * host's byte order; zigzag results still have to go through Varint.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace LuaPb::WireOut {

// Appends to `out`; the callers reserve room in bulk, so these only write.
inline void Varint(std::string& out, std::uint64_t v) {
    // Ten groups of 7 bits cover 64 bits; 300 becomes the bytes AC 02.
    char tmp[10];
    int n = 0;
    while (v >= 0x80) {
        tmp[n++] = static_cast<char>(v | 0x80);
        v >>= 7;
    }
    tmp[n++] = static_cast<char>(v);
    out.append(tmp, static_cast<std::size_t>(n));
}

inline void Fixed32(std::string& out, std::uint32_t v) {
    char tmp[4];
    for (int i = 0; i < 4; ++i)
        tmp[i] = static_cast<char>(v >> (8 * i));
    out.append(tmp, 4);
}

inline void Fixed64(std::string& out, std::uint64_t v) {
    char tmp[8];
    for (int i = 0; i < 8; ++i)
        tmp[i] = static_cast<char>(v >> (8 * i));
    out.append(tmp, 8);
}

// Must agree with the byte count Varint writes: 127 takes 1, 128 takes 2.
inline int VarintSize(std::uint64_t v) {
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline std::uint64_t ZigZag64(std::int64_t v) {
    // The right shift spreads the sign over all bits, so 0, -1, 1, -2 map to 0, 1, 2, 3.
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::uint32_t ZigZag32(std::int32_t v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}

}  // namespace LuaPb::WireOut
