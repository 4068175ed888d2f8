// Reading an effect's values from its property list: numbers as strtod reads them, the last of a key given
// twice, flags, and keys that are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/particles.h"

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

// What a value reads as: strtod's double, kept to the effect's range, as a float.
float expected(const char* text) {
    const double d = std::strtod(text, nullptr);
    return std::isfinite(d) ? float(std::clamp(d, -1e6, 1e6)) : 0.0f;
}

TEST(ParticleConfig, NumbersReadAsStrtodReadsThem) {
    // Plain decimals of every length up to and past fifteen digits, signs, points at either end, and the
    // forms only strtod reads (exponents, hexadecimal, spaces, trailing text).
    const char* texts[] = {"0",
                           "-0",
                           "120",
                           "-120",
                           "0.3",
                           "-0.35",
                           "317.85",
                           "007",
                           "5.",
                           ".5",
                           "0.1234567890123",
                           "123456789012345",
                           "1234567890123456",
                           "0.30000000000000004",
                           "999999.99999999",
                           "1e2",
                           "-2.5E-3",
                           "0x10",
                           " 42",
                           "42abc",
                           "+7",
                           ".",
                           "-",
                           "",
                           "1.2.3",
                           "inf",
                           "nan",
                           "2e400"};
    for (const char* text : texts) {
        engine::ParticleConfig c;
        std::string error;
        ASSERT_TRUE(engine::parseParticleConfig(
            plist("<key>speed</key><real>" + std::string(text) + "</real>"), c, error))
            << text << ": " << error;
        EXPECT_EQ(c.speed, expected(text)) << '"' << text << '"';
    }
}

TEST(ParticleConfig, TheLastValueOfAKeyFlagsAndMissingKeys) {
    engine::ParticleConfig c;
    std::string error;
    ASSERT_TRUE(engine::parseParticleConfig(
        plist("<key>angle</key><real>10</real><key>maxParticles</key><integer>30</integer>"
              "<key>angle</key><real>-45.5</real><key>yCoordFlipped</key><integer>-1</integer>"
              "<key>blendFuncSource</key><true/><key>textureFileName</key><string></string>"),
        c, error))
        << error;
    EXPECT_EQ(c.angle, -45.5f);
    EXPECT_EQ(c.maxParticles, 30);
    EXPECT_TRUE(c.yCoordFlipped);
    EXPECT_EQ(c.blendFuncSource, 1);
    EXPECT_TRUE(c.namesTexture);
    EXPECT_EQ(c.textureFileName, "");
    EXPECT_EQ(c.speed, 0.0f);
    EXPECT_TRUE(c.textureImageData.empty());
    EXPECT_FALSE(engine::parseParticleConfig(plist("<real>1</real>"), c, error));
    EXPECT_EQ(error, "value <real> without a key");
}

}  // namespace
