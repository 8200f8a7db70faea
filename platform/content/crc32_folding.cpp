#include "content/crc32_folding.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Engine {

#if defined(__x86_64__)

bool FoldingCrc32Available() noexcept {
    // The processor is asked here, not trusted to have been asked already: a call from a static
    // constructor may run before the runtime's own check.
    static const bool available =
        (__builtin_cpu_init(), __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"));
    return available;
}

namespace {

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The lane carried 128 bits on (by the distance `k` stands for), added to the next 128 bits.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11)), next);
}

}  // namespace

// The method's constants for the bit-reflected polynomial 0x1DB710641: k1, k2 fold four lanes 64 bytes
// on, k3, k4 fold one lane 16 bytes on, k5 takes 96 bits to 64, and (P, mu) drive the final Barrett
// reduction to 32 bits.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldingCrc32(const std::uint8_t* p, std::size_t n,
                                                                    std::uint32_t crc) noexcept {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i polyMu = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x1 = Fold(x1, k1k2, Load(p));
        x2 = Fold(x2, k1k2, Load(p + 16));
        x3 = Fold(x3, k1k2, Load(p + 32));
        x4 = Fold(x4, k1k2, Load(p + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = Fold(x1, k3k4, Load(p));

    // 128 bits to 64, then Barrett reduction to 32.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polyMu, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), polyMu, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

#else

bool FoldingCrc32Available() noexcept {
    return false;
}

std::uint32_t FoldingCrc32(const std::uint8_t*, std::size_t, std::uint32_t crc) noexcept {
    return crc;
}

#endif

}  // namespace Engine
