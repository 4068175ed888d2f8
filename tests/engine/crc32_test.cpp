// The PNG chunk checksum: the folded computation gives zlib's value for every length, alignment and
// starting value, so no sound image is refused and no damaged one passes.
#include "engine/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

TEST(ChunkChecksum, EqualsZlibsForEveryLengthAlignmentAndStart) {
    std::mt19937 rng(11);
    std::vector<uint8_t> bytes(70000);
    for (auto& b : bytes) b = uint8_t(rng());
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);  // around every 16- and 64-byte step
    for (size_t n : {1000, 4095, 4096, 4097, 65536, 69000}) lengths.push_back(n);
    for (size_t n : lengths)
        for (size_t offset : {0, 1, 7, 15}) {
            const uint8_t* p = bytes.data() + offset;
            for (uint32_t start : {0u, 0xffffffffu, 0x1234abcdu})
                ASSERT_EQ(engine::crc32Of(start, p, n), uint32_t(crc32(start, p, uInt(n))))
                    << n << " bytes at " << offset << " from " << start;
        }
    // In pieces as in one go.
    uint32_t crc = 0;
    for (size_t at = 0; at < bytes.size(); at += 1000) crc = engine::crc32Of(crc, bytes.data() + at, 1000);
    EXPECT_EQ(crc, uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))));
    // The check value every CRC-32 of this kind has.
    const char* check = "123456789";
    EXPECT_EQ(engine::crc32Of(0, reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
}

}  // namespace
