/*
 * Damages small valid PNG, wave, MIDI and Ogg files at random and hands them to their parsers. A
 * table pairs each format's good bytes with an accept function of one common signature, so a
 * single loop serves all four.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/MidiFile.h"
#include "platform/OggFile.h"
#include "platform/PngLoader.h"
#include "platform/WaveFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Damaged copies of good files: flipped bytes, cuts and overwritten lengths.
// Under the sanitizers any read outside the buffer or leak fails the test.
TEST(LoaderMutation, DamagedFilesNeverReadOutsideTheirBytes)
{
    Texture picture;
    picture.width = 12;
    picture.height = 7;
    // The largest product, 83 * 0x030507 = 0xFAA145, fits in 24 bits, so the alpha byte stays
    // 0xFF.
    for (int i = 0; i < 12 * 7; ++i)
        picture.texels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x030507));

    struct Loader {
        const char* name;
        Bytes good;
        bool (*accept)(const Bytes&);
    };
    const Loader loaders[] = {
        {"png", platform_fixtures::pngOf(picture),
         [](const Bytes& b) {
             Texture t;
             return PngLoader::loadMemory(b.data(), b.size(), t);
         }},
        {"wave", platform_fixtures::shortWave(40),
         [](const Bytes& b) {
             WaveFile w;
             return WaveFile::parse(b.data(), b.size(), w) && w.dataOffset + w.dataSize <= b.size();
         }},
        {"midi", platform_fixtures::shortMidi(), [](const Bytes& b) { return MidiFile::validate(b.data(), b.size()); }},
        {"ogg", platform_fixtures::shortOgg(), [](const Bytes& b) { return OggFile::validate(b.data(), b.size()); }},
    };
    // A fixed seed with plain remainders gives the same edits on every run, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    for (const Loader& loader : loaders) {
        SCOPED_TRACE(loader.name);
        // Without this, a parser that refused everything at its first byte would pass all the
        // rounds.
        ASSERT_TRUE(loader.accept(loader.good));
        for (int round = 0; round < 3000; ++round) {
            Bytes b = loader.good;
            const int edits = 1 + static_cast<int>(random() % 4);
            // A cut at 0 empties the buffer; the loop must then stop, or the next edit would take
            // a remainder by zero.
            for (int e = 0; e < edits && !b.empty(); ++e) {
                const size_t at = random() % b.size();
                switch (random() % 3) {
                case 0: b[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
                case 1: b.resize(at); break;
                default: b[at] = 0xFF; break;
                }
            }
            // Only safety is checked here: whether a damaged file is accepted
            // depends on what was damaged.
            (void)loader.accept(b);
        }
    }
}

}  // namespace
