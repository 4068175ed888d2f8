/*
 * Makes one pass over the text, gathering the digits as a whole number and counting those after
 * the point, then divides once. `out` is written only on success.
 */
#include "engine/short_decimal.h"

#include <cstdint>

namespace engine {

bool readShortDecimal(const char* begin, const char* end, double& out) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = begin != end && *begin == '-';
    if (negative) ++begin;
    uint64_t digits = 0;
    int count = 0, after = -1;  // digits after the point, -1 before it
    for (const char* c = begin; c != end; ++c) {
        if (*c == '.' && after < 0) {
            after = 0;
            continue;
        }
        // Leading zeros count too, so `after` never passes 15, the last index of kPow10. A second
        // point fails here as a non-digit.
        if (*c < '0' || *c > '9' || ++count > 15) return false;
        digits = digits * 10 + uint64_t(*c - '0');
        if (after >= 0) ++after;
    }
    if (count == 0) return false;
    // "-0.35" gives digits 35 and after 2, so 35 / 100, negated below.
    const double v = after > 0 ? double(digits) / kPow10[after] : double(digits);
    out = negative ? -v : v;
    return true;
}

}  // namespace engine
