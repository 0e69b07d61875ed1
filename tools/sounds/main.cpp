// Turns the tune and effect sources into bgm/BGM0n.mid and se/SEnn.wav:
// BGM00 is the title's tune, BGM01 to BGM05 the stages'. Each tune is also
// written to tune-render/ with silence after its end, for the synthesiser
// to render once; the loop step then folds that render into one seamless
// pass of the loop, for the encoder.
// Usage: blastpit_sound_tool <assets/sounds> <output folder>
//        blastpit_sound_tool loop <tune> <render: raw float stereo> <rate> <loop.wav>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/SourceText.h"
#include "sounds/EffectSynth.h"
#include "sounds/LoopFolder.h"
#include "sounds/MidiWriter.h"
#include "sounds/PatchParser.h"
#include "sounds/TuneParser.h"
#include "sounds/WaveWriter.h"

namespace {

// The last number, not a count: the tunes run from 0 to 5, while the effects run from 1 to 16.
constexpr int LastTune = 5;
constexpr int EffectCount = 16;
// Room for the longest release and the reverb to die away in the render.
constexpr uint64_t RenderTailMicros = 4000000;

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Prints the reason itself when it fails, so its callers only have to pass the failure on.
bool readTune(const std::string& from, Tune& tune)
{
    SourceText source;
    if (!source.load(from, SourceText::Sounds)) {
        std::fprintf(stderr, "%s: cannot be read\n", from.c_str());
        return false;
    }
    TuneParser parser;
    if (!parser.parse(source, tune)) {
        std::fprintf(stderr, "%s\n", parser.error().c_str());
        return false;
    }
    return true;
}

bool makeTune(const std::string& from, const std::string& to, const std::string& toRender)
{
    Tune tune;
    if (!readTune(from, tune))
        return false;
    // Turns the tail's time into ticks at this tune's tempo: at 140 a quarter is 428571
    // microseconds, and 4000000 * 480 / 428571 gives 4480 ticks. Multiplying first matters, as
    // dividing first would leave 9 whole quarters, or 4320 ticks.
    const auto tail = static_cast<uint32_t>(RenderTailMicros * Tune::TicksPerQuarter / tune.microsPerQuarter());
    // The same notes go into both files; only the silence after them differs. If the first cannot
    // be written, the second is not tried.
    for (const auto& [path, trailing] : {std::pair{to, 0u}, std::pair{toRender, tail}}) {
        if (!MidiWriter::save(tune, path, trailing)) {
            std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
            return false;
        }
    }
    return true;
}

// Returns the program's exit code, 0 for success, unlike the bool helpers around it. The rate must
// be the one the render was made at, since raw samples do not carry it and the loop's length in
// frames is worked out from it.
int makeLoop(const std::string& tuneFile, const std::string& renderFile, int rate, const std::string& to)
{
    Tune tune;
    if (!readTune(tuneFile, tune))
        return 1;
    // Opened at its end so that tellg gives the size; the seek below goes back to the start. A
    // file that does not open gives an empty render and is reported by the check that follows.
    std::ifstream in(renderFile, std::ios::binary | std::ios::ate);
    std::vector<float> render(in ? static_cast<size_t>(in.tellg()) / sizeof(float) : 0);
    in.seekg(0);
    if (!in || !in.read(reinterpret_cast<char*>(render.data()), static_cast<std::streamsize>(render.size() * 4))) {
        std::fprintf(stderr, "%s: cannot be read\n", renderFile.c_str());
        return 1;
    }
    std::vector<float> loop;
    std::string why;
    // The length comes from the tune, not the render: 8 bars of four at tempo 140 last 13714272
    // microseconds, or 604799 frames at 44100 Hz. What the render holds beyond that is folded
    // back.
    if (!LoopFolder::fold(render, tune.loopFrames(rate), rate, loop, why)) {
        std::fprintf(stderr, "%s: %s\n", renderFile.c_str(), why.c_str());
        return 1;
    }
    if (!WaveWriter::saveFloat(loop, LoopFolder::Channels, rate, to)) {
        std::fprintf(stderr, "%s: cannot be written\n", to.c_str());
        return 1;
    }
    return 0;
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
    // The patch sets its own sample rate, and the same rate must go into the header for the effect
    // to play at its pitch.
    if (!WaveWriter::save(EffectSynth::render(patch), patch.rate, to)) {
        std::fprintf(stderr, "%s: cannot be written\n", to.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Tested first, as the loop step has its own number of arguments. A rate that is not a number
    // becomes 0, which makes a loop of 0 frames, and fold turns that down.
    if (argc == 6 && std::string(argv[1]) == "loop")
        return makeLoop(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s <sound sources> <output folder>\n"
                     "       %s loop <tune> <render: raw float stereo> <rate> <loop.wav>\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::filesystem::path sources = argv[1];
    const std::filesystem::path output = argv[2];
    // Taking an error code keeps create_directories from throwing. A folder that could not be made
    // shows up later, when the files meant for it cannot be written.
    std::error_code error;
    std::filesystem::create_directories(output / "bgm", error);
    std::filesystem::create_directories(output / "tune-render", error);
    std::filesystem::create_directories(output / "se", error);

    bool ok = true;
    for (int n = 0; n <= LastTune; ++n) {
        const std::string name = "BGM" + twoDigits(n);
        // The call stands before ok, so && does not skip it after an earlier failure: one run
        // reports the trouble in every tune and effect, and the exit code is still 1 if any
        // failed.
        ok = makeTune((sources / "tunes" / (name + ".tune")).string(), (output / "bgm" / (name + ".mid")).string(),
                      (output / "tune-render" / (name + ".mid")).string()) &&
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
