// Embedded TIFF images read by the engine's own decoder: the editors' sample as the desktop's image library
// reads it, small hand-built images of every accepted kind, and hostile ones refused cheaply.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>

#include "embedded_image.h"
#include "engine/tiff_image.h"
#include "particle_fixture.h"

using namespace particletest;

namespace {

// The TIFF field types for 16-bit and 32-bit unsigned values.
constexpr uint16_t kShort = 3, kLong = 4;

// A TIFF file built tag by tag: strips stored from offset 8 (in reverse order when asked), then the one
// directory, then the values that do not fit in their entries.
class TiffWriter {
public:
    // The usual tags of an uncompressed chunky image cut into strips of `rowsPerStrip` rows.
    TiffWriter(bool big, uint32_t w, uint32_t h, int photometric, int samples, std::vector<uint8_t> pixels,
               uint32_t rowsPerStrip, int extraSamples = -1)
        : big_(big) {
        // One byte per sample, with the samples of a pixel side by side.
        const size_t rowBytes = size_t(w) * samples;
        // No pixels (for sizes only a header can claim): no strips.
        for (uint32_t y = 0; !pixels.empty() && y < h; y += rowsPerStrip) {
            // The last strip holds what is left: height 3 with 2 rows per strip gives strips of 2
            // and 1 rows. Without pixels the loop never starts, which also lets callers pass 0
            // rows per strip.
            const size_t rows = std::min(rowsPerStrip, h - y);
            strips_.emplace_back(pixels.begin() + y * rowBytes, pixels.begin() + (y + rows) * rowBytes);
        }
        // Width, height, compression (1 means none) and photometric kind. These are only defaults:
        // a test can replace or drop them before calling bytes().
        tag(256, kShort, {w})
            .tag(257, kLong, {h})
            .tag(259, kShort, {1})
            .tag(262, kShort, {uint32_t(photometric)});
        // The depth tag carries one value for each sample, so RGB gets 8, 8, 8.
        tag(258, kShort, std::vector<uint32_t>(samples, 8)).tag(277, kShort, {uint32_t(samples)});
        tag(278, kLong, {rowsPerStrip}).tag(284, kShort, {1});
        // The default of -1 leaves the tag out. The cases below use 0 for unspecified, 1 for
        // associated and 2 for unassociated alpha.
        if (extraSamples >= 0) tag(338, kShort, {uint32_t(extraSamples)});
    }
    TiffWriter& tag(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
        // Replaces an earlier entry with the same number, which is how a test spoils one default.
        // The braces evaluate left to right, so the size is read before the vector is moved away.
        tags_[tag] = {type, uint32_t(values.size()), std::move(values), false, 0};
        return *this;
    }
    // An entry as it stands in the file: a count and a raw value or offset, whatever they say.
    TiffWriter& raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        // Nothing is checked or spilled for such an entry, so its count can claim billions of
        // values in a tiny file.
        tags_[tag] = {type, count, {}, true, value};
        return *this;
    }
    TiffWriter& drop(uint16_t tag) {
        // Works on tags already set. The strip offsets and lengths (273 and 279) are added in
        // bytes(), so dropping them beforehand changes nothing.
        tags_.erase(tag);
        return *this;
    }
    TiffWriter& reversedStrips() {
        reversed_ = true;
        return *this;
    }
    // Lays out the header, the strips, the directory and the spilled values, in that order. Call
    // it after all other settings, because it stores the strip tags in the map and a later call
    // would keep them.
    std::vector<uint8_t> bytes() {
        std::vector<uint8_t> f =
            big_ ? std::vector<uint8_t>{'M', 'M', 0, 42} : std::vector<uint8_t>{'I', 'I', 42, 0};
        // Four bytes are reserved now because the directory's place depends on the length of the
        // strips.
        put32(f, 0);  // the directory's offset, set below
        std::vector<uint32_t> offsets(strips_.size()), counts(strips_.size());
        for (size_t k = 0; k < strips_.size(); ++k) {
            // k counts places in the file and s is the strip's place in the image. Three reversed
            // strips are stored as 2, 1, 0, yet the offsets and counts remain listed from top to
            // bottom, so a reader must follow the offsets.
            const size_t s = reversed_ ? strips_.size() - 1 - k : k;
            offsets[s] = uint32_t(f.size());
            counts[s] = uint32_t(strips_[s].size());
            f.insert(f.end(), strips_[s].begin(), strips_[s].end());
        }
        // Strip tags set by a test win over the real ones, so false offsets and counts reach the
        // file unchanged.
        if (!tags_.count(273)) tag(273, kLong, offsets);
        if (!tags_.count(279)) tag(279, kLong, counts);
        // TIFF wants the directory on an even offset: three grey pixels end at 11, so one byte of
        // padding moves it to 12.
        if (f.size() % 2) f.push_back(0);
        const uint32_t dir = uint32_t(f.size());
        set32(f, 4, dir);
        put16(f, uint16_t(tags_.size()));
        // The directory takes 2 bytes for the number of entries, 12 for each entry and 4 for the
        // next image's offset. With ten tags the spilled values therefore start 126 bytes after
        // it.
        uint32_t spill = dir + 2 + uint32_t(tags_.size()) * 12 + 4;
        std::vector<uint8_t> spilled;
        // The map yields tags in ascending order, as TIFF requires of a directory.
        for (auto& [id, t] : tags_) {
            put16(f, id);
            put16(f, t.type);
            put32(f, t.count);
            std::vector<uint8_t> v;
            // Shorts take two bytes and values of every other type four, so a deliberately wrong
            // type is still written as a 32-bit value.
            for (uint32_t x : t.values) t.type == kShort ? put16(v, uint16_t(x)) : put32(v, x);
            if (t.raw) {
                put32(f, t.rawValue);
            } else if (v.size() <= 4) {
                // A single short 8 becomes 8, 0, 0, 0 in a little-endian file and 0, 8, 0, 0 in a
                // big-endian one. Writing it as a 32-bit number would put the big-endian value in
                // the wrong half.
                v.resize(4, 0);  // left-justified, as the format wants
                f.insert(f.end(), v.begin(), v.end());
            } else {
                // Offsets count from the start of the file, so what has already been spilled is
                // added to the start of that area. Three depths take 6 bytes and land here.
                put32(f, spill + uint32_t(spilled.size()));
                spilled.insert(spilled.end(), v.begin(), v.end());
            }
        }
        put32(f, 0);  // no next image
        f.insert(f.end(), spilled.begin(), spilled.end());
        return f;
    }

private:
    struct Tag {
        uint16_t type;
        uint32_t count;
        std::vector<uint32_t> values;
        // When set, rawValue is written as it is and values stays empty.
        bool raw;
        uint32_t rawValue;
    };
    void put16(std::vector<uint8_t>& f, uint16_t v) const {
        // The casts keep the low eight bits, so each line picks one half of the value by byte
        // order.
        f.push_back(uint8_t(big_ ? v >> 8 : v));
        f.push_back(uint8_t(big_ ? v : v >> 8));
    }
    void put32(std::vector<uint8_t>& f, uint32_t v) const {
        // Makes room first, because set32 only overwrites bytes that already exist.
        f.resize(f.size() + 4);
        set32(f, f.size() - 4, v);
    }
    void set32(std::vector<uint8_t>& f, size_t at, uint32_t v) const {
        // Big-endian files get the highest byte first, with shifts 24, 16, 8, 0; little-endian
        // ones use the reverse.
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (big_ ? 24 - 8 * i : 8 * i));
    }
    bool big_;
    bool reversed_ = false;
    // Kept from the top of the image down, whatever order they are stored in.
    std::vector<std::vector<uint8_t>> strips_;
    std::map<uint16_t, Tag> tags_;
};

// What SDL_image gives for TIFF bytes, as RGBA rows; empty when it cannot read them.
std::vector<uint8_t> sdlImagePixels(const std::vector<uint8_t>& bytes, int& w, int& h) {
    // SDL reads straight from this memory without copying it, so the bytes must stay alive until
    // the image is loaded.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 hands the stream over to the loader, which closes it whether or not loading succeeds.
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "TIF") : nullptr;
    if (!s) return {};
    // RGBA32 means red, green, blue, alpha in memory order on any machine, so the bytes compare
    // directly with the engine's.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return {};
    w = c->w;
    h = c->h;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    // Surface rows may be padded to a longer pitch, so each row is copied by itself into the
    // tightly packed result.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(y) * w * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(w) * 4);
    SDL_FreeSurface(c);
    return out;
}

// The image library hands out colour multiplied by alpha; the engine keeps straight alpha.
std::vector<uint8_t> premultipliedAsTheLibraryDoes(std::vector<uint8_t> rgba) {
    // Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 gives (25600 + 127)
    // / 255 = 100. Alpha is left alone.
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * rgba[i + 3] + 127) / 255);
    return rgba;
}

}  // namespace

class TiffTest : public ParticleTest {
protected:
    const engine::Texture* embed(const std::vector<uint8_t>& tiff, const std::string& plist) {
        // The effect is kept in a member so that it is still alive while the caller reads the
        // returned texture. Each call replaces the effect of the call before.
        ps = effect(Plist::basic().text("textureImageData", toBase64(gzipBytes(tiff))), plist);
        return ps->texture();
    }
    std::unique_ptr<engine::ParticleSystem> ps;
};

TEST_F(TiffTest, TheEditorsSampleHasThePixelsTheDesktopImageLibraryReads) {
    const auto folder = std::filesystem::path(BELLADORA_SOURCE_DIR) / "fuzz" / "corpus" / "plist";
    std::filesystem::copy_file(folder / "vanishingPoint.plist", dir / "vanishingPoint.plist");
    auto sample = engine::ParticleSystem::create("vanishingPoint.plist");
    const std::vector<uint8_t> tiff = embeddedBytes(sample->config().textureImageData);
    // MM marks a big-endian file and the star is 42. The length is given because the zero byte
    // would otherwise end the string early.
    ASSERT_EQ(std::string(tiff.begin(), tiff.begin() + 4), std::string("MM\0*", 4));

    int w = 0, h = 0;
    const std::vector<uint8_t> library = sdlImagePixels(tiff, w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    const engine::Texture* t = sample->texture();
    ASSERT_EQ(t->width, 64);
    ASSERT_EQ(t->height, 64);
    // Every byte: alpha as it is, colour as the library's once multiplied the way it multiplies.
    EXPECT_EQ(premultipliedAsTheLibraryDoes(t->rgba), library);
    // Straight white, the way the editor stored it, even where the sprite fades out.
    const uint8_t* edge = &t->rgba[(32 * 64 + 8) * 4];
    // Row 32, column 8 is near the left edge. Colour multiplied by alpha would be as low as the
    // alpha here, so 255 proves that it was kept straight.
    EXPECT_EQ(edge[0], 255);
    EXPECT_GT(edge[3], 0);
    EXPECT_LT(edge[3], 100);

    // The simulator without pictures, which decodes no PNG, has the same pixels.
    const std::vector<uint8_t> desktop = t->rgba;
    // The pixels were copied before this, as clearing the cache may take away the texture t points
    // to. Without clearing, the second effect could get the cached image and decode nothing.
    engine::Director::get().textureCache().clear();
    backend.setPixelDecoder(nullptr);
    auto headless = engine::ParticleSystem::create("vanishingPoint.plist");
    EXPECT_EQ(headless->texture()->rgba, desktop);
    EXPECT_TRUE(logs.errors().empty());
}

TEST_F(TiffTest, HandBuiltImagesOfEveryKindKeepTheirPixels) {
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    const std::vector<uint8_t> rgbOpaque = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    // Covers full, half, zero and quarter alpha. Read as associated alpha, 100 at 128 becomes 100
    // x 255 / 128 = 199 and 40 at 64 becomes 159, while a clear pixel stays 0 with no division by
    // zero.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 100, 50, 0, 128, 0, 0, 0, 0, 40, 40, 40, 64};
    // Every byte differs, so swapped rows, columns or channels cannot go unnoticed.
    const std::vector<uint8_t> rows3 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::vector<uint8_t> rows3Rgba;
    for (size_t i = 0; i < rows3.size(); i += 3)
        rows3Rgba.insert(rows3Rgba.end(), {rows3[i], rows3[i + 1], rows3[i + 2], 255});
    struct Case {
        const char* what;
        std::vector<uint8_t> tiff;
        int w, h;
        std::vector<uint8_t> expected;
        // Where this is false, only the engine's result is checked against the expected pixels.
        bool libraryAgrees;  // the desktop's image library gives the same image (after its multiplication)
    } cases[] = {
        {"RGB", TiffWriter(false, 2, 2, 2, 3, rgb, 2).bytes(), 2, 2, rgbOpaque, true},
        {"RGB, big-endian", TiffWriter(true, 2, 2, 2, 3, rgb, 2).bytes(), 2, 2, rgbOpaque, true},
        {"RGBA, unassociated alpha kept", TiffWriter(false, 2, 2, 2, 4, rgba, 1, 2).bytes(), 2, 2, rgba,
         true},
        {"RGBA, big-endian, unspecified alpha kept", TiffWriter(true, 4, 1, 2, 4, rgba, 1, 0).bytes(), 4, 1,
         rgba, false},
        {"RGBA, associated alpha divided out",
         TiffWriter(false, 2, 2, 2, 4, rgba, 2, 1).bytes(),
         2,
         2,
         {255, 0, 0, 255, 199, 100, 0, 128, 0, 0, 0, 0, 159, 159, 159, 64},
         false},
        {"grey, zero is black",
         TiffWriter(false, 3, 1, 1, 1, {0, 128, 255}, 1).bytes(),
         3,
         1,
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255},
         true},
        {"grey, zero is white",
         TiffWriter(true, 3, 1, 0, 1, {0, 128, 255}, 1).bytes(),
         3,
         1,
         {255, 255, 255, 255, 127, 127, 127, 255, 0, 0, 0, 255},
         true},
        {"grey with alpha",
         TiffWriter(false, 2, 1, 1, 2, {200, 255, 50, 10}, 1, 2).bytes(),
         2,
         1,
         {200, 200, 200, 255, 50, 50, 50, 10},
         false},
        {"three strips, the last one short, stored last first",
         TiffWriter(false, 2, 3, 2, 3, rows3, 1).reversedStrips().bytes(), 2, 3, rows3Rgba, true},
        {"two strips of two rows and one", TiffWriter(true, 2, 3, 2, 3, rows3, 2).bytes(), 2, 3, rows3Rgba,
         true},
        {"rows per strip beyond the height", TiffWriter(false, 2, 3, 2, 3, rows3, 1000).bytes(), 2, 3,
         rows3Rgba, true},
        {"one depth for all samples", TiffWriter(false, 2, 2, 2, 3, rgb, 2).tag(258, kShort, {8}).bytes(), 2,
         2, rgbOpaque, true},
        {"no rows per strip: one strip", TiffWriter(false, 2, 3, 2, 3, rows3, 3).drop(278).bytes(), 2, 3,
         rows3Rgba, true},
    };
    // Each case gets its own property-list name, so a texture cached for an earlier case cannot
    // stand in for this one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::string why;
        ASSERT_TRUE(engine::decodeTiff(c.tiff, w, h, pixels, why)) << why;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // When zero is white the grey values are inverted, so a stored 128 is expected as 255 -
        // 128 = 127.
        EXPECT_EQ(pixels, c.expected);
        // The same through a property list, as the game loads it.
        const engine::Texture* t = embed(c.tiff, "built" + std::to_string(n++) + ".plist");
        EXPECT_EQ(t->width, c.w);
        EXPECT_EQ(t->rgba, c.expected);
        if (c.libraryAgrees) {
            int lw = 0, lh = 0;
            // The library's pixels are multiplied by alpha, so the expected ones are multiplied
            // too before comparing. An image it cannot read comes back empty and fails here.
            EXPECT_EQ(sdlImagePixels(c.tiff, lw, lh), premultipliedAsTheLibraryDoes(c.expected));
        }
    }
    EXPECT_TRUE(logs.errors().empty());
}

TEST_F(TiffTest, HostileImagesAreRefusedWithAReasonAndDrawTheDot) {
    const std::vector<uint8_t> rgb(4 * 4 * 3, 90);
    // A fresh writer for each case, because tag, raw and drop change it in place. The valid image
    // has two strips of 2 rows x 4 pixels x 3 bytes = 24 bytes each.
    auto image = [&] { return TiffWriter(false, 4, 4, 2, 3, rgb, 2); };
    std::vector<uint8_t> truncated = image().bytes();
    // The 30 bytes take away the 22 spilled ones, the 4 of the next image's offset and the last 4
    // of the final directory entry.
    truncated.resize(truncated.size() - 30);
    std::vector<uint8_t> wrongDirectory = image().bytes();
    // Bytes 4 to 7 hold the directory's offset, lowest byte first; with both changes it reads
    // 0x7f0000f0, far beyond the file.
    wrongDirectory[4] = 0xf0;
    wrongDirectory[7] = 0x7f;
    // Nearly all cases spoil one property of a valid image. Some aim at arithmetic: a strip at
    // 0xfffffff0 with 24 bytes ends at 8 if added in 32 bits and would seem to fit. Lengths of 24
    // and 23 leave the second strip one byte short.
    struct Case {
        const char* what;
        std::vector<uint8_t> tiff;
        // Part of the expected reason, so that a case refused on other grounds fails.
        const char* why;
    } cases[] = {
        {"truncated directory", truncated, "truncated TIFF directory"},
        {"directory past the end", wrongDirectory, "directory past the end"},
        {"strip past the end", image().raw(273, kLong, 2, 0x7ffffff0).bytes(), "tag 273 past the end"},
        {"one strip past the end", image().tag(273, kLong, {8, 0xfffffff0}).bytes(), "strip past the end"},
        {"strips shorter than their rows", image().tag(279, kLong, {24, 23}).bytes(), "strip past the end"},
        {"2^32-1 strips", image().raw(273, kLong, 0xffffffff, 8).bytes(), "past the end"},
        {"2^32-1 strips of one byte", image().raw(279, 1, 0xffffffff, 8).bytes(), "strips do not match"},
        {"more strips than rows", image().tag(273, kLong, {8, 8, 8}).bytes(), "strips do not match"},
        {"huge width", TiffWriter(false, 60000, 1, 2, 3, {}, 0).tag(256, kLong, {60000}).bytes(),
         "beyond 4096"},
        {"huge square",
         TiffWriter(false, 1, 1, 2, 3, {}, 0).tag(256, kShort, {4096}).tag(257, kShort, {4096}).bytes(),
         "beyond 4096"},
        {"no width", image().drop(256).bytes(), "without a width"},
        {"compression 5", image().tag(259, kShort, {5}).bytes(), "compressed TIFF image (compression 5)"},
        {"tiled", image().tag(322, kShort, {16}).tag(323, kShort, {16}).bytes(), "tiled"},
        {"planar", image().tag(284, kShort, {2}).bytes(), "planar"},
        {"16-bit", image().tag(258, kShort, {16, 16, 16}).bytes(), "8 bits"},
        {"depths for too few samples", image().tag(258, kShort, {8, 8}).bytes(), "8 bits"},
        {"palette", image().tag(262, kShort, {3}).tag(258, kShort, {8}).tag(277, kShort, {1}).bytes(),
         "photometric 3"},
        {"five samples", image().tag(277, kShort, {5}).tag(258, kShort, {8, 8, 8, 8, 8}).bytes(),
         "5 samples"},
        {"floating point", image().tag(339, kShort, {3, 3, 3}).bytes(), "unsigned"},
        {"upside down", image().tag(274, kShort, {4}).bytes(), "top row first"},
        {"a tag of the wrong type", image().tag(277, 5, {3}).bytes(), "unreadable samples"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values no decoder would give, to show that a refusal leaves the caller's size untouched.
        int w = -1, h = -1;
        std::vector<uint8_t> pixels;
        std::string why;
        EXPECT_FALSE(engine::decodeTiff(c.tiff, w, h, pixels, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(w, -1);
        EXPECT_TRUE(pixels.empty());  // nothing allocated

        // In a property list: one report naming it, however many effects use it, and the dot.
        logs.lines.clear();
        const std::string plist = "hostile" + std::to_string(n++) + ".plist";
        // The second effect uses the same file and must get the dot again without another report.
        for (int i = 0; i < 2; ++i) {
            const engine::Texture* t = embed(c.tiff, plist);
            ASSERT_EQ(t->width, 32);
            // The alpha of the pixel at row 16, column 16: together with the width of 32 it
            // identifies the default dot.
            EXPECT_EQ(t->rgba[(16 * 32 + 16) * 4 + 3], 255);
        }
        ASSERT_EQ(logs.errors().size(), 1u);
        EXPECT_NE(logs.errors()[0].find("broken particle image in \"" + plist + "\""), std::string::npos)
            << logs.errors()[0];
    }
}
