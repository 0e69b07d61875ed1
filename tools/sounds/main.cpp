// Turns the tune and effect sources into bgm/BGM0n.mid and se/SEnn.wav:
// BGM00 is the title's tune, BGM01 to BGM05 the stages'.
// Usage: blastpit_sound_tool <assets/sounds> <output folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/SourceText.h"
#include "sounds/EffectSynth.h"
#include "sounds/MidiWriter.h"
#include "sounds/PatchParser.h"
#include "sounds/TuneParser.h"
#include "sounds/WaveWriter.h"

namespace {

constexpr int LastTune = 5;
constexpr int EffectCount = 16;

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool makeTune(const std::string& from, const std::string& to)
{
    SourceText source;
    if (!source.load(from, SourceText::Sounds)) {
        std::fprintf(stderr, "%s: cannot be read\n", from.c_str());
        return false;
    }
    TuneParser parser;
    Tune tune;
    if (!parser.parse(source, tune)) {
        std::fprintf(stderr, "%s\n", parser.error().c_str());
        return false;
    }
    if (!MidiWriter::save(tune, to)) {
        std::fprintf(stderr, "%s: cannot be written\n", to.c_str());
        return false;
    }
    return true;
}

bool makeEffect(const std::string& from, const std::string& to)
{
    SourceText source;
    if (!source.load(from, SourceText::Sounds)) {
        std::fprintf(stderr, "%s: cannot be read\n", from.c_str());
        return false;
    }
    PatchParser parser;
    Patch patch;
    if (!parser.parse(source, patch)) {
        std::fprintf(stderr, "%s\n", parser.error().c_str());
        return false;
    }
    if (!WaveWriter::save(EffectSynth::render(patch), patch.rate, to)) {
        std::fprintf(stderr, "%s: cannot be written\n", to.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sound sources> <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path sources = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code error;
    std::filesystem::create_directories(output / "bgm", error);
    std::filesystem::create_directories(output / "se", error);

    bool ok = true;
    for (int n = 0; n <= LastTune; ++n) {
        const std::string name = "BGM" + twoDigits(n);
        ok = makeTune((sources / "tunes" / (name + ".tune")).string(), (output / "bgm" / (name + ".mid")).string()) &&
             ok;
    }
    for (int n = 1; n <= EffectCount; ++n) {
        const std::string name = "SE" + twoDigits(n);
        ok = makeEffect((sources / "effects" / (name + ".patch")).string(),
                        (output / "se" / (name + ".wav")).string()) &&
             ok;
    }
    return ok ? 0 : 1;
}
