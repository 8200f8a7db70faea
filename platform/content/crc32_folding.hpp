#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

// CRC-32 (IEEE) by carry-less multiplication (PCLMULQDQ), folding 64 bytes a step; about ten times the
// speed of the table walk on long inputs. Takes and returns the bare register (not inverted). Only for
// `size` a multiple of 16, at least 64, and only where FoldingCrc32Available() says so.
bool FoldingCrc32Available() noexcept;
std::uint32_t FoldingCrc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc) noexcept;

}  // namespace Engine
