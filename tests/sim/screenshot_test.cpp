// Screenshots from scripts: a 768 x 1024 PNG of the frame, and a clear failure for a path that cannot be
// written.
#include <gtest/gtest.h>

#include "sim_support.h"
#include "tools/sim/simulator.h"

namespace {

// Width and height from a PNG's header chunk.
bool pngSize(const std::string& bytes, uint32_t& w, uint32_t& h) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    w = be(16);
    h = be(20);
    return true;
}

TEST(Screenshot, ScriptWritesThePictureOfTheFrame) {
    SIMTEST_NEEDS_BINARY();
    auto dir = simtest::scratchDir("shot");
    const auto png = dir / "home.png";
    auto r = simtest::runBinary("--trace " + (dir / "t.jsonl").string(),
                                "wait 2\nscreenshot " + png.string() + "\n", "shot");
    ASSERT_EQ(r.status, 0) << r.err;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngSize(simtest::readFile(png), w, h));
    EXPECT_EQ(w, 768u);
    EXPECT_EQ(h, 1024u);
}

TEST(Screenshot, UnwritablePathFailsWithTheLineAndStops) {
    SIMTEST_NEEDS_BINARY();
    auto dir = simtest::scratchDir("shot_fail");
    auto r = simtest::runBinary(
        "", "wait 1\nscreenshot " + (dir / "no" / "such" / "x.png").string() + "\ndump\n", "shot_fail");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("\"kind\":\"dump\""), std::string::npos);  // the lines after it do not run
    EXPECT_NE(r.out.find("\"kind\":\"running\""), std::string::npos);
}

TEST(Screenshot, InProcessToo) {
    auto dir = simtest::scratchDir("shot_inproc");
    sim::Simulator s;
    s.wait(1);
    std::string error;
    ASSERT_TRUE(s.screenshot((dir / "a.png").string(), error)) << error;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngSize(simtest::readFile(dir / "a.png"), w, h));
    EXPECT_EQ(w, 768u);
    EXPECT_FALSE(s.screenshot((dir / "missing" / "b.png").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
