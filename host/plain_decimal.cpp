// Shortest plain decimals by exact integer arithmetic.
//
// A value v = m * 2^-s (s > 0 in the range taken here) reads back from every decimal strictly inside the
// half-way points to its neighbours, and from the half-way points themselves when m is even (reading
// rounds half to even). With j digits after the point, the nearest candidate is N = round(v * 10^j); if
// it reads back, every longer form does too, so the shortest j is found by bisection. Measured in steps
// of 2^-s * 10^-j every distance is a whole number: v * 10^j is m * 10^j of them, one 64 by 64 bit
// product.
#include "host/plain_decimal.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

constexpr uint64_t kPow10[] = {1u,
                               10u,
                               100u,
                               1000u,
                               10000u,
                               100000u,
                               1000000u,
                               10000000u,
                               100000000u,
                               1000000000u,
                               10000000000u,
                               100000000000u,
                               1000000000000u,
                               10000000000000u,
                               100000000000000u,
                               1000000000000000u,
                               10000000000000000u,
                               100000000000000000u,
                               1000000000000000000u,
                               10000000000000000000u};

// The four digits of every number below 10000, one after another ("0000", "0001", ...).
constexpr auto kQuads = [] {
    std::array<char, 4 * 10000> q{};
    for (int i = 0; i < 10000; ++i)
        for (int k = 0, v = i; k < 4; ++k, v /= 10) q[size_t(4 * i + 3 - k)] = char('0' + v % 10);
    return q;
}();

void putQuad(char* to, uint32_t v) { std::memcpy(to, &kQuads[4 * v], 4); }

// A value m * 2^-s, 0 < s < 64.
struct Scaled {
    uint64_t m;
    int s;
    bool even;         // half-way points read back too
    bool narrowBelow;  // a power of two: its lower neighbour is half as far
};

enum class Fit { No, Yes, Tie };

// Whether the nearest decimal with j digits after the point reads back as the value; that decimal's
// digits in n. Narrow: a float's value (m below 2^24, at most 11 digits after the point here), whose
// product with 10^j fits in 64 bits.
template <bool Narrow>
Fit fits(const Scaled& v, int j, uint64_t& n) {
    uint64_t low, high;
    if constexpr (Narrow) {
        low = v.m * kPow10[j];  // v * 10^j, in steps of 2^-s
        high = 0;
    } else {
        using u128 = unsigned __int128;
        const u128 p = u128(v.m) * kPow10[j];
        low = uint64_t(p);
        high = uint64_t(p >> 64);
    }
    const uint64_t step = uint64_t(1) << v.s, half = step >> 1, rest = low & (step - 1);
    n = Narrow ? low >> v.s : (high << (64 - v.s)) | (low >> v.s);
    // The neighbours' half-way points lie 10^j / 2 steps away (below a power of two, 10^j / 4): twice
    // (four times) the distance is compared with 10^j, which stays below 2^64 as the steps do.
    const uint64_t bound = kPow10[j];
    if (rest == half) {
        // Two candidates as near: when neither reads back, more digits are needed; otherwise the choice
        // between them is the general form's.
        return 2 * half > bound ? Fit::No : Fit::Tie;
    }
    uint64_t twice;
    if (rest > half) {
        ++n;
        twice = 2 * (step - rest);
    } else {
        twice = 2 * rest;
        if (v.narrowBelow) twice *= 2;
    }
    return twice < bound || (v.even && twice == bound) ? Fit::Yes : Fit::No;
}

// n with j of its digits after the point (0.00ddd when it has no more than j). The digits are made four
// at a time, and moved in copies of a fixed size into the room the caller leaves.
size_t writeDigits(char* out, bool negative, uint64_t n, int j) {
    // The digits, last first, end at the middle of the buffer: a fixed copy from any of them stays inside.
    char digits[48];
    char* const end = digits + 24;
    char* d = end;
    while (n >= 100000000u) {
        const uint32_t chunk = uint32_t(n % 100000000u);
        n /= 100000000u;
        d -= 8;
        putQuad(d, chunk / 10000);
        putQuad(d + 4, chunk % 10000);
    }
    uint32_t rest = uint32_t(n);
    while (rest >= 10000) {
        d -= 4;
        putQuad(d, rest % 10000);
        rest /= 10000;
    }
    // The last four digits whole; the zeros in front of the first one lie before the text.
    putQuad(d - 4, rest);
    d -= rest >= 1000 ? 4 : rest >= 100 ? 3 : rest >= 10 ? 2 : 1;
    const size_t len = size_t(end - d), after = size_t(j);
    char* p = out;
    if (negative) *p++ = '-';
    if (len <= after) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', 20);
        p += after - len;
        std::memcpy(p, d, 24);
        p += len;
    } else {
        std::memcpy(p, d, 24);
        p += len - after;
        if (after > 0) {
            *p++ = '.';
            std::memcpy(p, end - after, 24);
            p += after;
        }
    }
    return size_t(p - out);
}

// The shortest digits of s: the fewest after the point that read back, then writes them.
template <bool Narrow>
size_t shortest(const Scaled& s, bool negative, char* out) {
    // With j digits after the point the candidates are 10^-j apart, and the read-back interval is at
    // least 0.75 * 2^-s wide: from this j on (19 at most), one always lies inside.
    const int enough = int(s.s * 0.30103 + 0.125) + 1;
    // Most values are fractions whose digits run on: one digit fewer fails. Of the rest, most stop one
    // digit earlier still, and the others are short (a whole number, a time like 0.55): the first j from
    // 0 up that fits is the answer, as every longer form fits too. A tie fits (a longer form reads back)
    // but leaves its digits to the general form.
    uint64_t n = 0, best = 0;
    int hi = enough;
    Fit atHi = fits<Narrow>(s, hi, best);
    if (atHi == Fit::No) return 0;
    for (int step = 0; step < 2 && hi > 0; ++step) {
        const Fit fit = fits<Narrow>(s, hi - 1, n);
        if (fit == Fit::No) break;
        --hi;
        best = n;
        atHi = fit;
        if (step == 1) {
            for (int j = 0; j < hi; ++j) {
                const Fit shorter = fits<Narrow>(s, j, n);
                if (shorter == Fit::No) continue;
                hi = j;
                best = n;
                atHi = shorter;
                break;
            }
        }
    }
    if (atHi == Fit::Tie) return 0;
    return writeDigits(out, negative, best, hi);
}

}  // namespace

size_t plainDecimal(double v, bool wide, char* out) {
    const double a = std::fabs(v);
    // Inside this range the plain form is never longer than the exponent form, so it is the shortest,
    // and 2^-s lies between 2^-62 and 2^-11.
    if (!(a >= 0.001 && a < 10000)) return 0;
    Scaled s;
    if (wide) {
        uint64_t bits;
        std::memcpy(&bits, &a, sizeof bits);
        s.m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
        s.s = 1075 - int(bits >> 52);
    } else {
        const float f = float(a);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        s.m = (bits & ((uint32_t(1) << 23) - 1)) | (uint32_t(1) << 23);
        s.s = 150 - int(bits >> 23);
    }
    s.even = (s.m & 1) == 0;
    s.narrowBelow = (s.m & (s.m - 1)) == 0;
    return wide ? shortest<false>(s, v < 0, out) : shortest<true>(s, v < 0, out);
}

}  // namespace host
