// Reading the uncompressed TIFF images particle editors write. Every offset and count comes from the file,
// so each is checked against the buffer in 64-bit arithmetic before it is followed.
#include "engine/tiff_image.h"

#include <algorithm>
#include <map>

#include "engine/image_check.h"

namespace engine {

namespace {

// Field numbers as the TIFF format defines them. The tile tags are listed only so that tiled
// images can be recognised and refused.
enum Tag : uint32_t {
    kWidth = 256,
    kHeight = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kOrientation = 274,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPlanarConfig = 284,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kExtraSamples = 338,
    kSampleFormat = 339,
};

// The TIFF type codes for 16-bit and 32-bit unsigned integers.
constexpr uint32_t kShort = 3, kLong = 4;

// Reads integers in the file's own byte order. u16 and u32 do no bounds check, so the range must
// have passed fits() or an equivalent size check first. The buffer is held by reference and must
// outlive the reader.
class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, bool little) : f_(bytes), little_(little) {}
    uint32_t u16(uint64_t at) const {
        return little_ ? uint32_t(f_[at]) | uint32_t(f_[at + 1]) << 8 : uint32_t(f_[at]) << 8 | f_[at + 1];
    }
    uint32_t u32(uint64_t at) const {
        return little_ ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }
    // Subtracting instead of adding at + size means a huge value cannot wrap round. In a buffer of
    // 100 bytes, 4 bytes at 96 fit and 4 at 97 do not.
    bool fits(uint64_t at, uint64_t size) const { return at <= f_.size() && size <= f_.size() - at; }

private:
    const std::vector<uint8_t>& f_;
    bool little_;
};

// One directory entry: its type, count and where its values are (inside the entry when they fit in four
// bytes, elsewhere in the file otherwise).
struct Entry {
    uint32_t type = 0, count = 0;
    // Always an offset from the start of the file, even for values stored inside the entry, so
    // readers need not tell the two cases apart.
    uint64_t values = 0;
};

// Typed lookups over the entries. It reads without bounds checks, relying on readDirectory having
// checked each range, and keeps a reference to the Reader, which must outlive it.
class Directory {
public:
    Directory(const Reader& r, std::map<uint32_t, Entry> entries) : r_(r), entries_(std::move(entries)) {}

    bool has(uint32_t tag) const { return entries_.count(tag) != 0; }
    uint32_t count(uint32_t tag) const { return has(tag) ? entries_.at(tag).count : 0; }
    // Value `i` of an integer tag, or `fallback` when the tag is absent; false when it is neither a short
    // nor a long or `i` is past its count.
    bool value(uint32_t tag, uint32_t i, uint32_t fallback, uint32_t& out) const {
        const auto it = entries_.find(tag);
        if (it == entries_.end()) {
            out = fallback;
            return true;
        }
        const Entry& e = it->second;
        if (i >= e.count) return false;
        if (e.type == kShort)
            out = r_.u16(e.values + uint64_t(i) * 2);
        else if (e.type == kLong)
            out = r_.u32(e.values + uint64_t(i) * 4);
        else
            return false;
        return true;
    }
    // Every value of `tag` equal to `want` (a tag absent counts as `fallback`).
    bool allEqual(uint32_t tag, uint32_t fallback, uint32_t want) const {
        // An absent tag is tested once, as its fallback.
        const uint32_t n = has(tag) ? count(tag) : 1;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t v = 0;
            if (!value(tag, i, fallback, v) || v != want) return false;
        }
        return true;
    }

private:
    const Reader& r_;
    std::map<uint32_t, Entry> entries_;
};

bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

// Reads the first directory; every entry's values are known to lie inside the buffer afterwards.
bool readDirectory(const Reader& r, std::map<uint32_t, Entry>& out, std::string& why) {
    // The directory offset follows the 4-byte signature; below 8 it would point back into the
    // header. The caller has already made sure that these 8 bytes exist.
    const uint64_t at = r.u32(4);
    if (at < 8 || !r.fits(at, 2)) return fail(why, "a TIFF directory past the end of the data");
    const uint64_t n = r.u16(at);
    if (n == 0 || !r.fits(at + 2, n * 12)) return fail(why, "a truncated TIFF directory");
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t e = at + 2 + i * 12;
        const uint32_t tag = r.u16(e);
        Entry entry{r.u16(e + 2), r.u32(e + 4), e + 8};
        // Only integers are read; values of other types are never followed.
        const uint64_t size = entry.type == kShort ? 2 : entry.type == kLong ? 4 : 0;
        // At most 4 * (2^32 - 1), which 64 bits hold. Two shorts take 4 bytes and stay in the
        // entry; three take 6, so the entry holds their offset instead.
        const uint64_t total = size * entry.count;
        if (total > 4) {
            entry.values = r.u32(e + 8);
            if (!r.fits(entry.values, total))
                return fail(why, "TIFF tag " + std::to_string(tag) + " past the end of the data");
        }
        if (!out.emplace(tag, entry).second)
            return fail(why, "TIFF tag " + std::to_string(tag) + " given twice");
    }
    return true;
}

// Undoes a colour multiplied by its alpha, rounding to nearest: c 64 at a 128 gives (16320 + 64) /
// 128 = 128. A colour above its alpha would exceed 255 and is capped; zero alpha has no colour to
// recover and must not be divided by.
uint8_t unpremultiply(uint8_t c, uint8_t a) {
    if (a == 0) return 0;
    const uint32_t v = (uint32_t(c) * 255 + a / 2) / a;
    return uint8_t(v > 255 ? 255 : v);
}

}  // namespace

// Works in two stages: every tag and strip is checked first, then the pixels are copied. The size
// and `rgba` are written only once nothing can fail any more, so a refused file leaves them as
// they were.
bool decodeTiff(const std::vector<uint8_t>& f, int& width, int& height, std::vector<uint8_t>& rgba,
                std::string& why) {
    if (f.size() < 8) return fail(why, "not a TIFF image");
    const bool little = f[0] == 'I' && f[1] == 'I' && f[2] == 42 && f[3] == 0;
    const bool big = f[0] == 'M' && f[1] == 'M' && f[2] == 0 && f[3] == 42;
    if (!little && !big) return fail(why, "not a TIFF image");
    const Reader r(f, little);
    std::map<uint32_t, Entry> entries;
    if (!readDirectory(r, entries, why)) return false;
    const Directory d(r, std::move(entries));

    if (d.has(kTileWidth) || d.has(kTileLength) || d.has(kTileOffsets) || d.has(kTileByteCounts))
        return fail(why, "a tiled TIFF image");
    uint32_t w = 0, h = 0, compression = 0, photometric = 0, samples = 0, planar = 0, orientation = 0;
    if (!d.has(kWidth) || !d.has(kHeight) || !d.value(kWidth, 0, 0, w) || !d.value(kHeight, 0, 0, h) ||
        w == 0 || h == 0)
        return fail(why, "a TIFF image without a width and height");
    // Compression 1 means none, and is also what an absent tag stands for.
    if (!d.value(kCompression, 0, 1, compression) || compression != 1)
        return fail(why, "a compressed TIFF image (compression " + std::to_string(compression) + ")");
    if (!d.has(kPhotometric) || !d.value(kPhotometric, 0, 0, photometric))
        return fail(why, "a TIFF image without its photometric interpretation");
    // 0 is greyscale with white as zero, 1 greyscale with black as zero, 2 RGB.
    if (photometric > 2)
        return fail(
            why, "a TIFF image neither RGB nor greyscale (photometric " + std::to_string(photometric) + ")");
    if (!d.value(kSamplesPerPixel, 0, 1, samples)) return fail(why, "a TIFF image with unreadable samples");
    const uint32_t colours = photometric == 2 ? 3 : 1;
    // One sample beyond the colours is accepted as alpha: 1 or 2 samples for greyscale, 3 or 4 for
    // RGB.
    if (samples < colours || samples > colours + 1 || samples > 4)
        return fail(why, "a TIFF image of " + std::to_string(samples) + " samples a pixel");
    // Some writers give the depth once for all samples.
    if ((d.count(kBitsPerSample) != samples && d.count(kBitsPerSample) != 1) ||
        !d.allEqual(kBitsPerSample, 1, 8))
        return fail(why, "a TIFF image not of 8 bits a sample");
    if (!d.allEqual(kSampleFormat, 1, 1))
        return fail(why, "a TIFF image of samples other than unsigned integers");
    // Layout 1 keeps a pixel's samples side by side, which the copy loop depends on.
    if (!d.value(kPlanarConfig, 0, 1, planar) || planar != 1) return fail(why, "a planar TIFF image");
    if (!d.value(kOrientation, 0, 1, orientation) || orientation != 1)
        return fail(why, "a TIFF image not stored top row first");
    const bool alpha = samples > colours;
    uint32_t extra = 0;  // unspecified: kept as it is
    if (!alpha && d.has(kExtraSamples)) return fail(why, "a TIFF image with stray extra samples");
    if (d.has(kExtraSamples) &&
        (d.count(kExtraSamples) != 1 || !d.value(kExtraSamples, 0, 0, extra) || extra > 2))
        return fail(why, "a TIFF image with unknown extra samples");
    // Has to precede the allocation and the strip arithmetic, as it bounds both; the product is
    // taken in 64 bits.
    if (w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide) || uint64_t(w) * h > kMaxImagePixels)
        return fail(why, "a TIFF image beyond " + std::to_string(kMaxImageSide) + " pixels a side");

    // Strips: each holds RowsPerStrip rows (the last one the rest), stored one after the other.
    uint32_t rowsPerStrip = 0;
    // Without the tag the whole image is one strip, which the huge fallback becomes once cut to
    // the height.
    if (!d.value(kRowsPerStrip, 0, UINT32_MAX, rowsPerStrip) || rowsPerStrip == 0)
        return fail(why, "a TIFF image with no rows a strip");
    // Also keeps the rounding up below from overflowing. A height of 100 with 32 rows a strip
    // gives 131 / 32 = 4 strips, the last with 4 rows.
    if (rowsPerStrip > h) rowsPerStrip = h;
    const uint32_t strips = (h + rowsPerStrip - 1) / rowsPerStrip;
    if (d.count(kStripOffsets) != strips || (d.has(kStripByteCounts) && d.count(kStripByteCounts) != strips))
        return fail(why, "a TIFF image whose strips do not match its height");
    const uint64_t rowBytes = uint64_t(w) * samples;
    for (uint32_t s = 0; s < strips; ++s) {
        uint32_t offset = 0, stored = 0;
        const uint64_t rows = std::min<uint64_t>(rowsPerStrip, h - uint64_t(s) * rowsPerStrip);
        // Byte counts may be missing; the largest value then stands in and passes the next test,
        // leaving the bounds check to decide.
        if (!d.value(kStripOffsets, s, 0, offset) || !d.value(kStripByteCounts, s, UINT32_MAX, stored))
            return fail(why, "a TIFF image with unreadable strips");
        // A strip may claim more bytes than its rows need; the surplus is ignored.
        if (stored < rows * rowBytes || !r.fits(offset, rows * rowBytes))
            return fail(why, "a TIFF strip past the end of the data");
    }

    // Filling with 255 makes images without an alpha sample opaque.
    rgba.assign(size_t(w) * h * 4, 255);
    for (uint32_t s = 0; s < strips; ++s) {
        uint32_t offset = 0;
        // The result can be ignored because the loop above has read this same value successfully.
        d.value(kStripOffsets, s, 0, offset);
        const uint32_t first = s * rowsPerStrip, last = std::min(h, first + rowsPerStrip);
        const uint8_t* in = f.data() + offset;
        // `i` counts pixels over the whole image, while `in` moves through this strip one pixel's
        // samples at a time.
        for (uint64_t i = uint64_t(first) * w; i < uint64_t(last) * w; ++i, in += samples) {
            uint8_t* px = &rgba[i * 4];
            if (colours == 3) {
                px[0] = in[0];
                px[1] = in[1];
                px[2] = in[2];
            } else {
                // White-as-zero greyscale is inverted, so a stored 0 becomes 255.
                px[0] = px[1] = px[2] = photometric == 0 ? uint8_t(255 - in[0]) : in[0];
            }
            if (!alpha) continue;
            px[3] = in[colours];
            // 1 marks colours already multiplied by alpha. They are divided back only after px[3]
            // is set; kinds 0 and 2 are copied unchanged.
            if (extra == 1)
                for (int c = 0; c < 3; ++c) px[c] = unpremultiply(px[c], px[3]);
        }
    }
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace engine
