#include "platform/PngLoader.h"

#include <png.h>

#include "platform/FileBytes.h"

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The decoder's place in the bytes, which are borrowed and must outlive the decoding. offset never
// exceeds size, so size - offset cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset)
        png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// libpng requires that an error handler never return. The 1 becomes the second result of setjmp in
// decodeRgba, which then gives up; nothing is printed, as the caller reports the failure itself.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void quietWarning(png_structp, png_const_charp) {}

// Each byte is widened before its shift, so a top byte of 0x80 or more does not reach a sign bit.
// The bytes 0, 0, 1, 64 give 320.
uint32_t be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Walks the chunk list before the decoder sees it: a chunk that claims more
// bytes than the file holds would otherwise have the decoder allocate all
// it claims before finding out.
const char* chunkProblem(const uint8_t* data, size_t size)
{
    size_t at = 8;
    while (at < size) {
        if (size - at < 8)
            return "a chunk is cut off by the end of the file";
        const uint32_t length = be32(data + at);
        // Twelve bytes surround the data: length, name and checksum, four each. Testing size - at
        // < 12 first keeps the last subtraction from wrapping. A 13-byte header chunk at 8 thus
        // needs 25 bytes and moves at to 33.
        if (length > 0x7FFFFFFFu || size - at < 12 || length > size - at - 12)
            return "a chunk claims more bytes than the file holds";
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return nullptr;
        at += 12 + length;
    }
    return "the file ends before its end chunk";
}

// The picture's sides as its header gives them: the header chunk is the
// first, after the signature, as the decoder insists.
bool headerSides(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    // Signature, then the chunk's length and name, then its 13 bytes of data: 29 in all. The width
    // starts the data at 16 and the height follows at 20.
    constexpr size_t HeaderEnd = 8 + 8 + 13;
    if (size < HeaderEnd || be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = be32(data + 16);
    height = be32(data + 20);
    return true;
}

// Only the header, the palette, its transparency, the image data and the end
// are read; every other chunk is skipped unread, so no text, profile or
// suggested palette can cost memory.
void skipUnusedChunks(png_structp png)
{
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // libpng takes the list as five bytes a name, four letters and a zero, and the count is in
    // names.
    static const png_byte transparency[] = {'t', 'R', 'N', 'S', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, transparency, 1);
}

// Everything that may be abandoned by a longjmp is plain data freed here,
// so no destructor is skipped.
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;

    ~DecodeState()
    {
        std::free(rows);
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

// Decodes a picture of the sides its header gave straight into texels, as
// ARGB words in the machine's own order. No objects with destructors live
// in this frame, so the error longjmp is safe.
bool decodeArgb(DecodeState& state, MemoryReader& reader, uint32_t* texels, png_uint_32 width, png_uint_32 height)
{
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
        return false;
    if (setjmp(png_jmpbuf(state.png)) != 0)
        return false;

    png_set_user_limits(state.png, PngLoader::MaxSide, PngLoader::MaxSide);
    png_set_chunk_malloc_max(state.png, 8u * 1024u * 1024u);
    png_set_chunk_cache_max(state.png, 8);
    skipUnusedChunks(state.png);
    png_set_read_fn(state.png, &reader, readFromMemory);
    png_read_info(state.png, state.info);

    png_uint_32 readWidth = 0;
    png_uint_32 readHeight = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(state.png, state.info, &readWidth, &readHeight, &depth, &colourType, &interlace, nullptr, nullptr);
    if (readWidth != width || readHeight != height)
        return false;

    png_set_expand(state.png);  // palette and low depths to 8 bits, tRNS to alpha
    png_set_scale_16(state.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(state.png);
    // The bytes of an ARGB word in memory: B, G, R, A on a little-endian
    // machine, A, R, G, B on a big-endian one.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(state.png);
        png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_filler(state.png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(state.png);
    }
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    if (png_get_rowbytes(state.png, state.info) != static_cast<size_t>(width) * 4)
        return false;

    state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (state.rows == nullptr)
        return false;
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = reinterpret_cast<png_bytep>(texels + static_cast<size_t>(y) * width);
    png_read_image(state.png, state.rows);
    png_read_end(state.png, nullptr);
    return true;
}

}  // namespace

bool PngLoader::loadMemory(const uint8_t* data, size_t size, Texture& texture)
{
    std::string ignored;
    return loadMemory(data, size, texture, ignored);
}

bool PngLoader::loadMemory(const uint8_t* data, size_t size, Texture& texture, std::string& why, PixelSize exact)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        why = "not a PNG picture";
        return false;
    }
    if (const char* wrong = chunkProblem(data, size)) {
        why = wrong;
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!headerSides(data, size, width, height)) {
        why = "a PNG picture that does not begin with its header";
        return false;
    }
    const bool fits = exact.width > 0
                          ? width == static_cast<uint32_t>(exact.width) && height == static_cast<uint32_t>(exact.height)
                          : width <= static_cast<uint32_t>(MaxSide) && height <= static_cast<uint32_t>(MaxSide);
    if (!fits) {
        why = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, where " +
              (exact.width > 0 ? "the game draws from one of exactly " + std::to_string(exact.width) + " x " +
                                     std::to_string(exact.height)
                               : std::string("no picture may be larger than 4096 x 4096"));
        return false;
    }
    if (width == 0 || height == 0) {
        why = "a damaged PNG picture, or larger than 4096 x 4096";
        return false;
    }
    // Decoded in place: no second copy of the picture is ever held.
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    MemoryReader reader{data, size, 0};
    {
        DecodeState state;
        if (!decodeArgb(state, reader, texels.data(), width, height)) {
            why = "a damaged PNG picture, or larger than 4096 x 4096";
            return false;
        }
    }
    for (uint32_t& texel : texels)
        texel = texel == ColourKey ? 0u : texel;
    texture.width = static_cast<int>(width);
    texture.height = static_cast<int>(height);
    texture.texels = std::move(texels);
    texture.noteAlphaLevels();
    return true;
}

bool PngLoader::loadFile(const char* path, Texture& texture)
{
    std::string ignored;
    return loadFile(path, texture, ignored);
}

bool PngLoader::loadFile(const char* path, Texture& texture, std::string& why, PixelSize exact)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, MaxFileBytes, why))
        return false;
    return loadMemory(bytes.data(), bytes.size(), texture, why, exact);
}
