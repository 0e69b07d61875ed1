/*
 * Checks PngLoader against PNG files built in memory. Well-formed pictures go through libpng's own
 * writer in encode, while headerOnly and withChunk assemble by hand the files that need odd
 * headers or extra chunks. The tests compare decoded texels as ARGB words, where opaque pure green
 * turns fully clear, and check that refused input leaves the caller's texture as it was. Where the
 * moment of refusal matters, the reason text shows which check stopped the file. The last test
 * takes the same path through files on disk.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/PngLoader.h"

namespace {

using platform_fixtures::TempFolder;

// Samples are given as PNG stores them: a 16-bit sample is two bytes, high byte first, and 2-bit
// palette indices are packed from the top of the byte. An empty palette or paletteAlpha writes no
// such chunk.
struct PngPicture {
    int width;
    int height;
    int colourType;
    int depth;
    bool interlaced;
    std::vector<std::vector<uint8_t>> rows;  // raw rows in the file's own layout
    std::vector<png_color> palette = {};
    std::vector<uint8_t> paletteAlpha = {};
};

// libpng hands over its output in pieces, so they are appended in order to the vector registered
// with png_set_write_fn.
void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> encode(const PngPicture& picture)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here. The test is marked as failed and the caller gets no bytes.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "fixture PNG could not be written";
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 picture.depth, picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha must be set before png_write_info, which writes them ahead of the
    // image data.
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rowPointers;
    // libpng wants writable row pointers and the picture is const, so the rows are copied. The
    // copy must outlive png_write_image.
    std::vector<std::vector<uint8_t>> rows = picture.rows;
    for (auto& row : rows)
        rowPointers.push_back(row.data());
    // For an interlaced picture this call makes all seven passes over the rows itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Uses the overload without a reason text, for tests that look at the result alone.
bool decode(const std::vector<uint8_t>& bytes, Texture& texture)
{
    return PngLoader::loadMemory(bytes.data(), bytes.size(), texture);
}

struct FormatCase {
    const char* name;
    PngPicture picture;
    std::vector<uint32_t> expected;  // 2 x 2, row by row
    bool clearOrOpaque;              // no texel in between
};

TEST(PngLoader, DecodesEveryPixelLayoutToArgbWithTheGreenKey)
{
    // The green key needs full opacity and the exact colour: green with alpha 254 stays
    // 0xFE00FF00, and 0, 254, 0 stays opaque. In the palette case 0x10 holds the indices 0 and 1,
    // and 0xB0 holds 2 and 3. Index 2 has alpha 0 but keeps its blue, giving 0x000000FF; index 3
    // lies past the three alpha entries and is opaque. A 16-bit sample comes down to 8 bits:
    // 0x1234 gives 0x12.
    const FormatCase cases[] = {
        {"rgba8",
         {2,
          2,
          PNG_COLOR_TYPE_RGB_ALPHA,
          8,
          false,
          {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 128, 0, 255, 0, 254}}},
         {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFE00FF00u},
         false},
        {"rgb8",
         {2, 2, PNG_COLOR_TYPE_RGB, 8, false, {{0, 255, 0, 1, 2, 3}, {255, 255, 255, 0, 254, 0}}},
         {0x00000000u, 0xFF010203u, 0xFFFFFFFFu, 0xFF00FE00u},
         true},
        {"grey16",
         {2, 2, PNG_COLOR_TYPE_GRAY, 16, false, {{0xFF, 0xFF, 0x00, 0x00}, {0x80, 0x80, 0x12, 0x34}}},
         {0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFF121212u},
         true},
        {"grey-alpha8",
         {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0, 255, 200, 100}, {255, 0, 10, 10}}},
         {0xFF000000u, 0x64C8C8C8u, 0x00FFFFFFu, 0x0A0A0A0Au},
         false},
        {"palette2 with transparency",
         {2,
          2,
          PNG_COLOR_TYPE_PALETTE,
          2,
          false,
          {{0x10}, {0xB0}},
          {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}},
          {255, 255, 0}},
         {0x00000000u, 0xFFFF0000u, 0x000000FFu, 0xFFFFFFFFu},
         true},
        {"rgb16",
         {2,
          2,
          PNG_COLOR_TYPE_RGB,
          16,
          false,
          {{0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 2, 0, 3, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}}},
         {0x00000000u, 0xFF010203u, 0xFFFFFFFFu, 0xFF000000u},
         true},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t;
        // A failed ASSERT ends the whole test, so later cases are not run; the trace names the
        // case that stopped it.
        ASSERT_TRUE(decode(encode(c.picture), t));
        ASSERT_EQ(t.width, 2);
        ASSERT_EQ(t.height, 2);
        EXPECT_EQ(t.texels, c.expected);
        EXPECT_EQ(t.clearOrOpaque, c.clearOrOpaque);
    }
}

TEST(PngLoader, InterlacedPictureDecodesLikeThePlainOne)
{
    // Neither side is a multiple of 8, so the interlacing, which works in 8 x 8 blocks, meets
    // partial blocks at the right and bottom edges.
    PngPicture picture{11, 9, PNG_COLOR_TYPE_RGB, 8, false, {}};
    for (int y = 0; y < picture.height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < picture.width; ++x)
            row.insert(row.end(), {static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 25), 7});
        picture.rows.push_back(row);
    }
    Texture plain;
    ASSERT_TRUE(decode(encode(picture), plain));
    picture.interlaced = true;
    Texture interlaced;
    ASSERT_TRUE(decode(encode(picture), interlaced));
    EXPECT_EQ(interlaced.texels, plain.texels);
    // Red is 10 * 20 = 200 and green 8 * 25 = 200, both 0xC8, the largest values here and still
    // within a byte.
    EXPECT_EQ(plain.at(10, 8), 0xFFC8C807u);
}

// Minimal chunk writer for files libpng itself would refuse to write.
uint32_t crc32Of(const uint8_t* data, size_t n)
{
    // CRC-32 one bit at a time: the register starts as all ones and is inverted at the end, as PNG
    // requires.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied just for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, but the check covers type and data, so start is taken after
// the length is written.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    putBe32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, crc32Of(out.data() + start, out.size() - start));
}

// The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so the header ends at byte
// 33, an offset other tests rely on. The sides are written unchecked, which lets zero or a value
// past 2^31 through.
std::vector<uint8_t> headerOnly(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    // Depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    // A tiny stream that cannot fill such a picture.
    chunk(out, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    chunk(out, "IEND", {});
    return out;
}

// One value fills a whole row, alpha included: row 0 is 3 and row 3 is 40 * 3 + 3 = 123, or 0x7B.
// Sixteen bytes make four pixels.
PngPicture smallRgba()
{
    PngPicture picture{4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}};
    for (int y = 0; y < 4; ++y)
        picture.rows.push_back(std::vector<uint8_t>(16, static_cast<uint8_t>(40 * y + 3)));
    return picture;
}

TEST(PngLoader, RefusesBadFilesAndLeavesTheTextureAlone)
{
    const std::vector<uint8_t> good = encode(smallRgba());
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    // Flips a single bit and leaves the stored checks as they were, so the damage shows as a
    // mismatch.
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x40;
        return bad;
    };
    std::vector<uint8_t> wrongSignature = good;
    wrongSignature[1] = 'Q';

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The header's data spans bytes 16 to 28, so a cut at 20 or a flip at 18 falls inside it. At
    // the other end, the end chunk takes 12 bytes and the image chunk's check 4 before that, so
    // size - 20 hits the checksum that closes the compressed stream.
    const Case cases[] = {
        {"empty", {}},
        {"wrong signature", wrongSignature},
        {"signature only", cut(8)},
        {"cut inside the header", cut(20)},
        {"cut after the header", cut(33)},
        {"cut in the image data", cut(good.size() / 2 + 10)},
        {"cut before the end chunk's check", cut(good.size() - 1)},
        {"header damaged", flipped(18)},
        {"image data damaged", flipped(good.size() - 20)},
        {"far too wide and tall", headerOnly(100000, 100000)},
        {"one past the side limit", headerOnly(PngLoader::MaxSide + 1, 1)},
        {"zero width", headerOnly(0, 4)},
        {"side beyond 2^31", headerOnly(0x80000001u, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t;
        // Marker values that the loader must leave standing when it refuses.
        t.width = 7;
        t.texels = {1, 2, 3};
        EXPECT_FALSE(PngLoader::loadMemory(c.bytes.data(), c.bytes.size(), t));
        EXPECT_EQ(t.width, 7);
        EXPECT_EQ(t.texels.size(), 3u);
    }
}

// The game's pictures have fixed layouts: one of another size is refused
// from its header, before a byte of it is decoded.
TEST(PngLoader, TakesOnlyAPictureOfTheSizeAsked)
{
    const std::vector<uint8_t> small = encode(smallRgba());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PixelSize exact;
        const char* said;  // nullptr: taken
    };
    // An empty PixelSize sets no demand. The last case has too little image data for its header,
    // so a message about its size shows that the header was judged first.
    const Case cases[] = {
        {"its own size", small, {4, 4}, nullptr},
        {"any size", small, {}, nullptr},
        {"a row short", small, {4, 5}, "is 4 x 4 pixels, where the game draws from one of exactly 4 x 5"},
        {"a column short", small, {5, 4}, "exactly 5 x 4"},
        {"a large header over nothing that decodes", headerOnly(4096, 4096), {320, 240}, "is 4096 x 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t;
        std::string why;
        // Loading must succeed exactly where no message is expected; otherwise the reason is
        // printed.
        EXPECT_EQ(PngLoader::loadMemory(c.bytes.data(), c.bytes.size(), t, why, c.exact), c.said == nullptr) << why;
        if (c.said != nullptr) {
            EXPECT_NE(why.find(c.said), std::string::npos) << why;
            EXPECT_TRUE(t.texels.empty());
        }
    }
}

// A chunk placed right after the header, with its check computed.
std::vector<uint8_t> withChunk(std::vector<uint8_t> png, const char* type, const std::vector<uint8_t>& data,
                               uint32_t declared)
{
    // The length is written as declared, without comparing it to data.size(); the calls below pass
    // the true size.
    std::vector<uint8_t> chunk = {static_cast<uint8_t>(declared >> 24), static_cast<uint8_t>(declared >> 16),
                                  static_cast<uint8_t>(declared >> 8), static_cast<uint8_t>(declared)};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The check skips the four length bytes. The inner crc32 call on a null pointer returns zlib's
    // starting value.
    const uLong check = crc32(crc32(0L, nullptr, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(check >> shift));
    // Byte 33 is just past the header chunk, so a later insertion lands in front of an earlier one
    // and all stay ahead of the image data.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// A 320 x 240 header followed by a chunk that claims two gigabytes: the
// decoder would reserve all it claims before finding the file's end.
TEST(PngLoader, RefusesAChunkClaimingMoreThanTheFileHoldsBeforeDecoding)
{
    const std::vector<uint8_t> header = headerOnly(320, 240);
    for (const char* type : {"sPLT", "zTXt", "iTXt", "eXIf", "iCCP", "IDAT"}) {
        SCOPED_TRACE(type);
        std::vector<uint8_t> bytes(header.begin(), header.begin() + 33);
        // Below 2^31, so PNG itself allows this length and the refusal has to come from comparing
        // it with the file's size.
        const uint32_t claimed = 2052068730u;
        bytes.insert(bytes.end(), {static_cast<uint8_t>(claimed >> 24), static_cast<uint8_t>(claimed >> 16),
                                   static_cast<uint8_t>(claimed >> 8), static_cast<uint8_t>(claimed)});
        bytes.insert(bytes.end(), type, type + 4);
        // 33 bytes of signature and header, 4 of length and 4 of type: the file ends where the
        // claimed data would begin.
        ASSERT_EQ(bytes.size(), 41u);
        Texture t;
        std::string why;
        EXPECT_FALSE(PngLoader::loadMemory(bytes.data(), bytes.size(), t, why));
        // The exact text tells this early refusal from a failure inside the decoder.
        EXPECT_EQ(why, "a chunk claims more bytes than the file holds");
    }
}

TEST(PngLoader, SkipsTheChunksItNeverUsesUnread)
{
    const std::vector<uint8_t> good = encode(smallRgba());
    Texture plain;
    ASSERT_TRUE(decode(good, plain));
    // A compressed text that would unpack to 64 MB, a profile and a
    // suggested palette: none of them is read, so none costs memory.
    std::vector<uint8_t> zeros(64u << 20, 0);
    // compressBound gives room for the worst case. compress2 reads packedSize as the capacity and
    // overwrites it with the real length, hence the resize.
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()), 9), Z_OK);
    packed.resize(packedSize);
    // A keyword, its ending zero and compression method 0. zTXt and iCCP both begin this way, so
    // the same bytes serve for both.
    std::vector<uint8_t> text = {'b', 'o', 'm', 'b', 0, 0};
    text.insert(text.end(), packed.begin(), packed.end());
    std::vector<uint8_t> withAll = withChunk(good, "zTXt", text, static_cast<uint32_t>(text.size()));
    withAll = withChunk(withAll, "iCCP", text, static_cast<uint32_t>(text.size()));
    // The name "p" with its zero, depth 8, then one entry of four colour bytes and a two-byte
    // frequency: 9 bytes.
    withAll = withChunk(withAll, "sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 0}, 9);
    Texture t;
    std::string why;
    ASSERT_TRUE(PngLoader::loadMemory(withAll.data(), withAll.size(), t, why)) << why;
    EXPECT_EQ(t.texels, plain.texels);
}

TEST(PngLoader, LoadsFromAFileAndFailsOnAMissingOne)
{
    TempFolder folder;
    folder.write("img/a.png", encode(smallRgba()));
    folder.write("img/empty.png", {});
    Texture t;
    ASSERT_TRUE(PngLoader::loadFile(folder.file("img/a.png").c_str(), t));
    EXPECT_EQ(t.width, 4);
    // Row 3 holds 0x7B in all four channels, so the alpha is 0x7B too.
    EXPECT_EQ(t.at(3, 3), 0x7B7B7B7Bu);
    EXPECT_FALSE(PngLoader::loadFile(folder.file("img/missing.png").c_str(), t));
    EXPECT_FALSE(PngLoader::loadFile(folder.file("img/empty.png").c_str(), t));
    // On Linux a folder can be opened for reading and fails at the first read, so it is a
    // different case from a missing file.
    EXPECT_FALSE(PngLoader::loadFile(folder.path().c_str(), t));  // a folder
}

}  // namespace
