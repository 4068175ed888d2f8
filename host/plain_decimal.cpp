// Shortest plain decimals by exact integer arithmetic.
//
// A value v = m * 2^-s (s > 0 in the range taken here) reads back from every decimal strictly inside the
// half-way points to its neighbours, and from the half-way points themselves when m is even (reading
// rounds half to even). With j digits after the point, the nearest candidate is N = round(v * 10^j); if
// it reads back, every longer form does too, so the shortest j is found by bisection. Measured in steps
// of 2^-s * 10^-j every distance is a whole number: v * 10^j is m * 10^j of them, one 64 by 64 bit
// product.
#include "host/plain_decimal.h"

#include <algorithm>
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

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A value m * 2^-s, 0 < s < 64.
struct Scaled {
    uint64_t m;
    int s;
    bool even;         // half-way points read back too
    bool narrowBelow;  // a power of two: its lower neighbour is half as far
};

enum class Fit { No, Yes, Tie };

// Whether the nearest decimal with j digits after the point reads back as the value; that decimal's
// digits in n.
Fit fits(const Scaled& v, int j, uint64_t& n) {
    using u128 = unsigned __int128;
    const u128 p = u128(v.m) * kPow10[j];  // v * 10^j, in steps of 2^-s
    const uint64_t low = uint64_t(p), high = uint64_t(p >> 64);
    const uint64_t step = uint64_t(1) << v.s, half = step >> 1, rest = low & (step - 1);
    n = (high << (64 - v.s)) | (low >> v.s);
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

int digitCount(uint64_t n) {
    const int bits = 64 - __builtin_clzll(n | 1);
    const int t = (bits * 1233) >> 12;  // about bits * log10(2)
    return n < kPow10[t] ? std::max(t, 1) : t + 1;
}

// n with j of its digits after the point (0.00ddd when it has no more than j).
size_t writeDigits(char* out, bool negative, uint64_t n, int j) {
    const int len = digitCount(n);
    const int whole = len > j ? len - j : 1;  // digits before the point
    const size_t size = size_t(negative) + size_t(whole) + (j > 0 ? size_t(j) + 1 : 0);
    char* p = out + size;
    // From the last digit back: the ones after the point, the point, then the rest.
    for (int i = 0; i < j;) {
        if (j - i >= 2) {
            p -= 2;
            std::memcpy(p, kPairs + 2 * (n % 100), 2);
            n /= 100;
            i += 2;
        } else {
            *--p = char('0' + n % 10);
            n /= 10;
            ++i;
        }
    }
    if (j > 0) *--p = '.';
    while (n >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n > 0 || len <= j) *--p = char('0' + n);
    if (negative) *--p = '-';
    return size;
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
    // With j digits after the point the candidates are 10^-j apart, and the read-back interval is at
    // least 0.75 * 2^-s wide: from this j on (19 at most), one always lies inside.
    const int enough = int(s.s * 0.30103 + 0.125) + 1;
    // Most values are fractions whose digits run on (then one fewer fails); the rest are bisected, lo
    // failing (or -1) and hi fitting. A tie at hi fits too (a longer form reads back), but leaves its
    // digits to the general form unless a shorter j wins.
    uint64_t n = 0, best = 0;
    int lo = -1, hi = enough;
    Fit atHi = fits(s, hi, best);
    if (atHi == Fit::No) return 0;
    bool first = true;
    while (hi - lo > 1) {
        const int mid = first ? hi - 1 : (lo + hi) / 2;
        first = false;
        const Fit fit = fits(s, mid, n);
        if (fit == Fit::No) {
            lo = mid;
        } else {
            hi = mid;
            best = n;
            atHi = fit;
        }
    }
    if (atHi == Fit::Tie) return 0;
    return writeDigits(out, v < 0, best, hi);
}

}  // namespace host
