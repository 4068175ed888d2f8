// CRC-32 by folding: the running remainder of 512 bits is multiplied forward past the next 64 bytes
// (carry-less, modulo the polynomial) and added to them, then reduced to 32 bits at the end (Barrett).
#include "engine/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BELLADORA_FOLDED_CRC 1
#endif

namespace engine {

namespace {

#ifdef BELLADORA_FOLDED_CRC

// The polynomial with its x^32 term, in the usual (not reflected) order of bits.
constexpr uint64_t kPolynomial = 0x104C11DB7;

constexpr uint64_t reflect(uint64_t v, int bits) {
    uint64_t r = 0;
    for (int i = 0; i < bits; ++i)
        if (v >> i & 1) r |= uint64_t(1) << (bits - 1 - i);
    return r;
}

// x^n modulo the polynomial.
constexpr uint64_t powerOfX(unsigned n) {
    uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r >> 32 & 1) r ^= kPolynomial;
    }
    return r;
}

// The multiplier that carries a remainder forward by n bits, in the reflected order the data has; the
// shift by one lines the 64-bit product up with the reflected data.
constexpr uint64_t fold(unsigned n) { return reflect(powerOfX(n), 32) << 1; }

// x^64 divided by the polynomial, for the final reduction.
constexpr uint64_t quotientOfX64() {
    uint64_t r = 0, q = 0;
    for (int i = 64; i >= 0; --i) {
        r = r << 1 | (i == 64 ? 1 : 0);
        q <<= 1;
        if (r >> 32 & 1) {
            q |= 1;
            r ^= kPolynomial;
        }
    }
    return q;
}

constexpr uint64_t kFold512[2] = {fold(4 * 128 + 32), fold(4 * 128 - 32)};
constexpr uint64_t kFold128[2] = {fold(128 + 32), fold(128 - 32)};
constexpr uint64_t kFold64 = fold(64);
constexpr uint64_t kBarrett[2] = {reflect(kPolynomial, 33), reflect(quotientOfX64(), 33)};

// The helpers are inlined into each of the two versions below and take on its instruction set.
#define BELLADORA_FOLD_INLINE __attribute__((target("pclmul,sse4.1"), always_inline)) inline

BELLADORA_FOLD_INLINE __m128i pair(const uint64_t (&v)[2]) {
    return _mm_set_epi64x(int64_t(v[1]), int64_t(v[0]));
}

BELLADORA_FOLD_INLINE __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// a * k over the low halves plus a * k over the high halves: `a` carried forward and ready to add.
BELLADORA_FOLD_INLINE __m128i carry(__m128i a, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11));
}

// The register value (not the inverted crc) after `size` bytes: size is at least 64 and a multiple of 16.
BELLADORA_FOLD_INLINE uint32_t foldRegister(uint32_t reg, const uint8_t* p, size_t size) {
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(reg)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    size -= 64;
    const __m128i k512 = pair(kFold512);
    for (; size >= 64; p += 64, size -= 64) {
        x0 = _mm_xor_si128(carry(x0, k512), load(p));
        x1 = _mm_xor_si128(carry(x1, k512), load(p + 16));
        x2 = _mm_xor_si128(carry(x2, k512), load(p + 32));
        x3 = _mm_xor_si128(carry(x3, k512), load(p + 48));
    }
    const __m128i k128 = pair(kFold128);
    __m128i x = _mm_xor_si128(carry(x0, k128), x1);
    x = _mm_xor_si128(carry(x, k128), x2);
    x = _mm_xor_si128(carry(x, k128), x3);
    for (; size >= 16; p += 16, size -= 16) x = _mm_xor_si128(carry(x, k128), load(p));

    // 128 bits to 64, then to 32 and the remainder.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k128, 0x10));
    const __m128i k64 = _mm_set_epi64x(0, int64_t(kFold64));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k64, 0x00));
    const __m128i barrett = pair(kBarrett);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

__attribute__((target("pclmul,sse4.1"))) uint32_t foldedRegister(uint32_t reg, const uint8_t* p,
                                                                 size_t size) {
    return foldRegister(reg, p, size);
}

// The same steps in the three-operand encoding: no copy of a register before each multiply, and the data
// added straight from memory, nearly halving the instructions of an image's check.
__attribute__((target("avx,pclmul,sse4.1"))) uint32_t foldedRegisterVex(uint32_t reg, const uint8_t* p,
                                                                        size_t size) {
    return foldRegister(reg, p, size);
}

enum class Folding { None, Sse, Vex };

Folding folding() {
    static const Folding f = !__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("sse4.1")
                                 ? Folding::None
                             : __builtin_cpu_supports("avx") ? Folding::Vex
                                                             : Folding::Sse;
    return f;
}

#endif

}  // namespace

uint32_t crc32Of(uint32_t crc, const uint8_t* data, size_t size) {
#ifdef BELLADORA_FOLDED_CRC
    if (const Folding f = size >= 64 ? folding() : Folding::None; f != Folding::None) {
        const size_t folded = size & ~size_t(15);
        crc = ~(f == Folding::Vex ? foldedRegisterVex : foldedRegister)(~crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    // Short runs and the last bytes; zlib takes at most 4 GiB at once.
    while (size > 0) {
        const uInt n = uInt(size > 0x40000000 ? 0x40000000 : size);
        crc = uint32_t(::crc32(crc, data, n));
        data += n;
        size -= n;
    }
    return crc;
}

}  // namespace engine
