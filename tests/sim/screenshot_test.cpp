// Screenshots from scripts: a 768 x 1024 PNG of the frame, and a clear failure for a path that cannot be
// written.
#include <gtest/gtest.h>

#include "hosts/sim/simulator.h"
#include "sim_support.h"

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

namespace {

// The shared objects the dynamic loader initialised for a run, from its own report.
std::vector<std::string> librariesLoaded(const std::string& script, const std::string& tag, int& status) {
    ::setenv("LD_DEBUG", "libs", 1);
    auto r = simtest::runBinary("--trace /dev/null", script, tag);
    ::unsetenv("LD_DEBUG");
    status = r.status;
    std::vector<std::string> out;
    for (const std::string& line : simtest::splitLines(r.err))
        if (auto at = line.find("calling init: "); at != std::string::npos)
            out.push_back(line.substr(at + 14));
    return out;
}

bool anyOf(const std::vector<std::string>& libs, const std::string& part) {
    for (const auto& l : libs)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// A script without pictures plays the whole game without a display, image or sound library; the
// first picture brings the drawing module and SDL in.
TEST(Screenshot, OnlyAScriptWithPicturesLoadsTheDrawingLibraries) {
    SIMTEST_NEEDS_BINARY();
    int status = -1;
    const auto plain = librariesLoaded("wait 2\ntap 382 209\nwait 3\n", "libs_plain", status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(plain.empty()) << "the loader reported nothing";
    for (const char* lib :
         {"libSDL2", "libX11", "libwayland", "libpulse", "libasound", "libpng", "belladora-render"})
        EXPECT_FALSE(anyOf(plain, lib)) << lib;
    auto dir = simtest::scratchDir("libs_shot");
    const auto shot =
        librariesLoaded("wait 2\nscreenshot " + (dir / "home.png").string() + "\n", "libs_shot", status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(anyOf(shot, "libbelladora-render.so"));
    EXPECT_TRUE(anyOf(shot, "libSDL2"));
}

}  // namespace
