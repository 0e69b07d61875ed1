/*
 * Makes sample files in memory and on disk for the platform tests, and puts the process back as it
 * was afterwards. The builders return whole files as byte vectors, which TempFolder::write can
 * store for a loader to open. Both guard classes undo their work on destruction, so a
 * WorkingDirectory inside a TempFolder belongs after it: it then leaves the folder before the
 * folder is removed. Where a fixture cannot be made, most helpers abort.
 */
#include "PlatformFixtures.h"

#include <png.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform_fixtures {

TempFolder::TempFolder()
{
    // mkdtemp overwrites the X's in place, so it needs this writable string, which afterwards
    // holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "blastpit-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path target = file(relative);
    std::filesystem::create_directories(target.parent_path());
    std::FILE* f = std::fopen(target.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The old directory is read before the change. A bad path throws here, leaving the directory as it
// was.
WorkingDirectory::WorkingDirectory(const std::string& path) : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

// A file that cannot be opened gives the same empty result as an empty one.
std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    // An int, because in a byte EOF could not be told from 0xFF.
    int c = 0;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

namespace {
// Low byte first, as RIFF wants: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void tag(std::vector<uint8_t>& out, const char* t)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(t[i]));
}
}  // namespace

std::vector<uint8_t> shortWave(size_t frames)
{
    std::vector<uint8_t> w;
    const uint32_t dataSize = static_cast<uint32_t>(frames * 2);
    tag(w, "RIFF");
    // Counts all that follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. 2205 frames give 36 + 4410 = 4446.
    put32(w, 36 + dataSize);
    tag(w, "WAVE");
    tag(w, "fmt ");
    put32(w, 16);
    put16(w, 1);
    put16(w, 1);
    put32(w, 22050);
    put32(w, 44100);
    put16(w, 2);
    put16(w, 16);
    tag(w, "data");
    put32(w, dataSize);
    // A square wave, 25 frames up and 25 down, so 22050 / 50 = 441 Hz. 0xE000 is -0x2000 as a
    // signed sample.
    for (size_t i = 0; i < frames; ++i)
        put16(w, (i / 25) % 2 == 0 ? 0x2000 : 0xE000);
    return w;
}

std::vector<uint8_t> shortMidi()
{
    // Each event starts with its delay in ticks. The tempo 0x07A120 is 500000 microseconds a beat,
    // and 0x60 ticks are one beat by the header's division, so the note lasts half a second.
    const std::vector<uint8_t> track = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
        0x00, 0x90, 60,   100,                     // note on
        0x60, 0x80, 60,   0,                       // note off a beat later
        0x00, 0xFF, 0x2F, 0x00,                    // end of track
    };
    std::vector<uint8_t> m = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60};
    // Only the lowest byte of the big-endian length is filled in, so the track must stay under 256
    // bytes; it has 19.
    m.insert(m.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())});
    m.insert(m.end(), track.begin(), track.end());
    return m;
}

std::vector<uint8_t> shortOgg(size_t frames)
{
    constexpr int Rate = 44100;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, Rate, 0.1f) != 0)
        std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> out;
    // Flushing forces out a page even when it is not full. The page points into the stream's own
    // memory, so it is copied at once.
    auto flush = [&] {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet header, commentHeader, books;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &books);
    // A decoder needs the three headers first and in this order; the flush after them makes the
    // audio begin on a new page.
    for (ogg_packet* p : {&header, &commentHeader, &books})
        ogg_stream_packetin(&stream, p);
    flush();

    constexpr size_t Piece = 1024;
    // 22050 frames take 21 full pieces, one of 546 and a last pass with none. That pass must still
    // drain the encoder below before the loop ends, or the tail would be lost.
    for (size_t done = 0;;) {
        const size_t n = std::min(Piece, frames - done);
        float** into = vorbis_analysis_buffer(&dsp, static_cast<int>(Piece));
        for (size_t i = 0; i < n; ++i) {
            const float s = 0.25f *
                            static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(done + i) / Rate));
            into[0][i] = s;
            into[1][i] = s;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // none marks the end
        done += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, as the bitrate manager hands them out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                flush();
            }
        }
        if (n == 0)
            break;
    }
    // Torn down in reverse, the info last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

namespace {
void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
}  // namespace

std::vector<uint8_t> pngOf(const Texture& texture)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> rgba;
    // Texels are ARGB words and PNG wants R, G, B, A bytes: 0xFF010203 becomes 01 02 03 FF.
    for (uint32_t t : texture.texels)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t),
                                 static_cast<uint8_t>(t >> 24)});
    // The rows point into rgba, which must not grow from here on.
    std::vector<png_bytep> rows;
    for (int y = 0; y < texture.height; ++y)
        rows.push_back(rgba.data() + static_cast<size_t>(y) * texture.width * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this must come before the calls that write.
    if (setjmp(png_jmpbuf(png)) != 0)
        std::abort();
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(texture.width), static_cast<png_uint_32>(texture.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace platform_fixtures
