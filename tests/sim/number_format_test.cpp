// Trace numbers: the portable writer gives exactly the shortest round-trip text of std::to_chars, so
// traces from every build (the browser's C++ library has no floating-point to_chars) compare byte for byte.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/json_line.h"

namespace {

// to_chars without a precision writes the shortest text that reads back as the same value of the
// type it is given. A value that float holds exactly is therefore written as a float: 0.1f gives
// 0.1, while as a double it would need 0.10000000149011612. No terminating zero is added, so the
// string ends at r.ptr.
std::string reference(double v) {
    char buf[64];
    const float f = float(v);
    auto r =
        double(f) == v ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(TraceNumbers, MatchTheShortestRoundTripForm) {
    // The notation matters as well as the digits: to_chars takes the shorter of plain and exponent
    // form, and plain on a tie. So 0.0001 becomes 1e-04, 0.00012 stays plain (seven characters
    // either way), and so does 120000, because 1.2e+05 is longer.
    const double table[] = {1,
                            -1,
                            0.5,
                            100,
                            1e15,
                            1e16,
                            1e22,
                            1e23,
                            123456789,
                            1.5e-5,
                            0.0001,
                            0.00012,
                            1e-7,
                            384,
                            0.1,
                            1.0 / 3,
                            2.0 / 3,
                            1e300,
                            -1e-300,
                            5e-324,
                            1.7976931348623157e308,
                            16.666666666666668,
                            0.016666666666666666,
                            3.4e38,
                            1e-45,
                            123.456f,
                            1e21,
                            12300,
                            120000,
                            1.25e-3};
    for (double v : table) {
        EXPECT_EQ(host::formatNumber(v), reference(v)) << v;
        // The flag is true when float cannot hold v exactly, the same choice reference makes:
        // false for 0.5, true for 0.1.
        EXPECT_EQ(host::shortestNumberText(v, double(float(v)) != v), reference(v)) << v;
    }
    // Zero is kept out of the table because to_chars writes -0.0 as -0, while a trace drops the
    // sign.
    EXPECT_EQ(host::formatNumber(0.0), "0");
    EXPECT_EQ(host::formatNumber(-0.0), "0");
    EXPECT_EQ(host::formatNumber(NAN), "0");  // a numeric field always holds a number
}

TEST(TraceNumbers, MatchOnRandomFloatsAndDoubles) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = rng();
        double d;
        // Odd rounds read 32 random bits as a float, even ones 64 bits as a double; raw bits
        // spread over the whole exponent range.
        if (i % 2) {
            uint32_t b32 = uint32_t(bits);
            float f;
            std::memcpy(&f, &b32, sizeof f);
            d = f;
        } else {
            std::memcpy(&d, &bits, sizeof d);
        }
        if (!std::isfinite(d) || d == 0) continue;
        ASSERT_EQ(host::shortestNumberText(d, double(float(d)) != d), reference(d)) << i;
    }
}

// Positions and the frame's time take an exact short path (plain digits, 0.001 to 10000): values at its
// edges, powers of two (whose lower neighbour is nearer), halfway cases and every frame's time.
TEST(TraceNumbers, ShortPathMatchesTheGeneralForm) {
    // 4096.03125 is a halfway case: it is exactly 4096 + 1/32 and fits a float, where neighbours
    // lie 1/2048 apart, so four decimals are enough, and 4096.0312 and 4096.0313 are equally near.
    std::vector<double> values = {0.001,
                                  0.0009999999999999998,
                                  0.001f,
                                  0.0009999f,
                                  9999.999f,
                                  9999.9995,
                                  9999.999999999998,
                                  10000,
                                  4096.03125,
                                  4096.03125f,
                                  2048,
                                  0.125,
                                  0.25f,
                                  1.0 / 1024,
                                  177.10318f,
                                  94.61539f,
                                  0.55,
                                  0.1f,
                                  1.1,
                                  3.3f};
    // The powers run from 2^-10 = 0.0009765625, just under the lower edge, to 2^13 = 8192.
    for (int e = -10; e < 14; ++e) {
        const double p = std::ldexp(1.0, e);
        values.insert(values.end(),
                      {p, std::nextafter(p, 0.0), std::nextafter(p, 1e9),
                       double(std::nextafter(float(p), 0.0f)), double(std::nextafter(float(p), 1e9f))});
    }
    for (int f = 0; f < 200000; ++f) values.push_back(double(f) / 60);
    std::mt19937 rng(5);
    // Exponents -3.1 to 4.1 give about 0.0008 to 12589, a little beyond both edges, with an equal
    // share for each full decade between.
    std::uniform_real_distribution<double> exponent(-3.1, 4.1);
    for (int i = 0; i < 200000; ++i) {
        const double d = std::pow(10.0, exponent(rng));
        values.push_back(i % 2 ? d : double(float(-d)));
    }
    for (double v : values) ASSERT_EQ(host::formatNumber(v), reference(v)) << v;
}

}  // namespace
