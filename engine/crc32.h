// The CRC-32 that PNG chunks carry (zlib's crc32: the bit-reflected polynomial 0xEDB88320).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The checksum of `size` bytes, going on from `crc` (0 to begin): the same value as zlib's
// crc32(crc, data, size). Every image is checked whole before it is used, so long runs are folded 64
// bytes at a time with carry-less multiplication where the processor has it.
uint32_t crc32Of(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace engine
