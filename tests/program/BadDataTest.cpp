#include <gtest/gtest.h>
#include <zlib.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program/ProgramProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* GraphicsFailed = "画面の初期化に失敗しました";
constexpr const char* MusicFailed = "音楽の初期化に失敗しました。曲のファイルが壊れているか、見つかりません。";
constexpr const char* SoundFailed = "効果音の初期化に失敗しました。効果音のファイルが壊れているか、見つかりません。";

// Generous: these catch a hang or a runaway allocation, not slowness. The
// time is the processor time the start used, so a busy machine does not
// fail it; a start that waits for good is ended after WallLimitMs.
constexpr long TimeLimitMs = 5000;
constexpr long WallLimitMs = 30000;
constexpr long MemoryLimitKb = 300 * 1024;
constexpr int RunningAtOnce = 8;

using Bytes = std::string;

Bytes fromHex(const char* hex)
{
    Bytes out;
    for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Found by fuzzing: a chunk named like a header between two tracks, where
// the synthesizer can never find the tracks that follow.
constexpr const char* StallingTune =
    "4d546864000000060001000701e04d54726b0000002000ff03075374b3006190002699430306a25e00ff58040402180884f500ff2f004d54"
    "726b0000002000ff03075374616765201200ff510306a25e00ff58040402180884f500ff2f004d54726b00000005f000ff2f004d54726b"
    "0000002000ff03070074616765203400ff51030605f000ff5804040218088bd800ff2f004d54686400000001e04d54726b0000002000ff"
    "03075374616765201200ff510306a25e00ff58040402180884f500ff2f004d54726b00000005f000ff2f004d54726b0000002000ff0307"
    "5374616765203100ff51030605f000ff5804040218088bd800ff2f00";

Bytes be32(uint32_t n)
{
    return Bytes{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                 static_cast<char>(n)};
}

Bytes le(uint32_t n, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(n >> (8 * i)));
    return out;
}

Bytes pngChunk(const char* tag, const Bytes& body)
{
    const Bytes tagged = Bytes(tag, 4) + body;
    const uLong check = crc32(0L, reinterpret_cast<const Bytef*>(tagged.data()), static_cast<uInt>(tagged.size()));
    return be32(static_cast<uint32_t>(body.size())) + tagged + be32(static_cast<uint32_t>(check));
}

// A sound picture of transparent black, a few kilobytes for any size:
// compressed a row at a time, so the test never holds its pixels.
Bytes blankPicture(uint32_t width, uint32_t height)
{
    const Bytes row(1 + static_cast<size_t>(width) * 4, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    Bytes packed;
    char out[65536];
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const Bytes header = be32(width) + be32(height) + Bytes{8, 6, 0, 0, 0};
    return fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + pngChunk("IDAT", packed) + pngChunk("IEND", {});
}

// Plain 8-bit mono samples of silence at a rate.
Bytes wave(uint32_t rate, uint32_t samples)
{
    const Bytes format = le(1, 2) + le(1, 2) + le(rate, 4) + le(rate, 4) + le(1, 2) + le(8, 2);
    const Bytes body = Bytes("WAVEfmt ", 8) + le(16, 4) + format + Bytes("data", 4) + le(samples, 4) +
                       Bytes(samples, static_cast<char>(0x80));
    return Bytes("RIFF", 4) + le(static_cast<uint32_t>(body.size()), 4) + body;
}

Bytes repeated(const Bytes& part, size_t times)
{
    Bytes out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

Bytes chunk(const char* tag, const Bytes& body)
{
    return Bytes(tag, 4) + be32(static_cast<uint32_t>(body.size())) + body;
}

Bytes header(int tracks)
{
    return chunk("MThd", Bytes{0, 1, static_cast<char>(tracks >> 8), static_cast<char>(tracks), 0, 96});
}

// One track at a tempo of so many microseconds a beat, 96 ticks a beat.
Bytes tuneAt(uint32_t microsPerBeat, const Bytes& events)
{
    const Bytes tempo = {0x00,
                         static_cast<char>(0xFF),
                         0x51,
                         0x03,
                         static_cast<char>(microsPerBeat >> 16),
                         static_cast<char>(microsPerBeat >> 8),
                         static_cast<char>(microsPerBeat)};
    return header(1) + chunk("MTrk", tempo + events + fromHex("00ff2f00"));
}

Bytes tuneOfTracks(int tracks)
{
    Bytes out = header(tracks) + chunk("MTrk", fromHex("00903c6460803c0000ff2f00"));
    for (int i = 1; i < tracks; ++i)
        out += chunk("MTrk", fromHex("00ff2f00"));
    return out;
}

struct BadFile {
    std::string name;
    std::string file;  // relative to the data folder
    enum class Change { Content, Remove, Pipe } change = Change::Content;
    Bytes content;
    const char* message;
};

const char* messageFor(const std::string& file)
{
    if (file.rfind("img/", 0) == 0)
        return GraphicsFailed;
    return file.rfind("bgm/", 0) == 0 ? MusicFailed : SoundFailed;
}

std::vector<BadFile> everyDamage()
{
    const fs::path data = buildFolder();
    std::vector<std::string> files;
    for (const char* folder : {"img", "bgm", "se"})
        for (const auto& entry : fs::directory_iterator(data / folder))
            files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());

    // One file of each other kind, to stand in the wrong place.
    const Bytes picture = readBytes(data / "img/title.png");
    const Bytes tune = readBytes(data / "bgm/BGM01.mid");
    const Bytes effect = readBytes(data / "se/SE01.wav");
    std::mt19937 random(20261218);
    std::vector<BadFile> cases;
    for (const std::string& file : files) {
        const Bytes original = readBytes(data / file);
        Bytes noise(original.size(), '\0');
        for (char& c : noise)
            c = static_cast<char>(random() & 0xFF);
        const char* message = messageFor(file);
        const Bytes& wrongKind = message == GraphicsFailed ? effect : message == MusicFailed ? picture : tune;
        cases.push_back({"missing " + file, file, BadFile::Change::Remove, {}, message});
        cases.push_back({"random " + file, file, BadFile::Change::Content, noise, message});
        cases.push_back(
            {"halved " + file, file, BadFile::Change::Content, original.substr(0, original.size() / 2), message});
        cases.push_back({"wrong kind " + file, file, BadFile::Change::Content, wrongKind, message});
        cases.push_back({"empty " + file, file, BadFile::Change::Content, {}, message});
    }
    // A tune of sound structure whose one track holds only its end: the
    // synthesizer used to loop on it for good inside the audio thread.
    cases.push_back({"tune of no length", "bgm/BGM01.mid", BadFile::Change::Content,
                     fromHex("4d546864000000060000000100604d54726b0000000400ff2f00"), MusicFailed});
    // Tunes that passed for sound but that the synthesizer cannot play:
    // from the first match on, they silenced every tune and effect.
    cases.push_back({"tune with an odd chunk between its tracks", "bgm/BGM01.mid", BadFile::Change::Content,
                     fromHex(StallingTune), MusicFailed});
    cases.push_back({"tune of 128 tracks", "bgm/BGM02.mid", BadFile::Change::Content, tuneOfTracks(128), MusicFailed});
    cases.push_back({"tune at 1 us a beat with notes a tick apart", "bgm/BGM03.mid", BadFile::Change::Content,
                     tuneAt(1, repeated(fromHex("01903c6401803c00"), 1000)), MusicFailed});
    // Sound, but twice the largest tune the game takes: the synthesizer
    // holds every event in memory, many times the file's size.
    cases.push_back({"tune of 2 MB", "bgm/BGM04.mid", BadFile::Change::Content,
                     tuneAt(500000, repeated(fromHex("60903c64603c00"), 2 * 1024 * 1024 / 7)), MusicFailed});
    // Sound files that the mixer or the renderer would hold in hundreds of
    // megabytes: an effect that plays for half an hour at a low rate, a
    // picture far larger than its layout.
    cases.push_back(
        {"wave of 2 MB at 1 kHz", "se/SE01.wav", BadFile::Change::Content, wave(1000, 2000000), SoundFailed});
    cases.push_back({"picture of 4096 x 4096", "img/title.png", BadFile::Change::Content, blankPicture(4096, 4096),
                     GraphicsFailed});
    cases.push_back(
        {"stage picture of the title's size", "img/stage03.png", BadFile::Change::Content, picture, GraphicsFailed});
    // A pipe where a data file belongs, which nobody ever writes to: opened
    // as a file, it would hold the start for good.
    for (const char* file :
         {"img/title.png", "img/boomdan.png", "bgm/BGM01.mid", "bgm/BGM05.mid", "bgm/BGM00.ogg", "se/SE16.wav"})
        cases.push_back({std::string("pipe in place of ") + file, file, BadFile::Change::Pipe, {}, messageFor(file)});
    // A real header, then a chunk claiming two gigabytes.
    for (const char* type : {"73504c54", "7a545874", "69545874", "65584966", "69434350"})
        cases.push_back({std::string("picture claiming 2 GB in chunk ") + type, "img/title.png",
                         BadFile::Change::Content,
                         fromHex("89504e470d0a1a0a0000000d4948445200000140000000f00806000000712dbd6b7a501"
                                 "57a") +
                             fromHex(type),
                         GraphicsFailed});
    return cases;
}

struct DamagedStart {
    BadFile bad;
    std::string folder;
    std::string runtime;
    ProgramProcess game;
    bool ended = false;
};

void check(DamagedStart& run)
{
    SCOPED_TRACE(run.bad.name);
    const std::string said = run.game.errorOutput();
    EXPECT_TRUE(run.ended) << "still running after its time";
    EXPECT_TRUE(run.game.exitedNormally) << "signal " << run.game.signal << "\n" << said;
    EXPECT_EQ(run.game.exitCode, 1);
    EXPECT_NE(said.find(run.bad.message), std::string::npos) << said;
    EXPECT_NE(said.find(run.bad.file), std::string::npos) << "standard error names the file\n" << said;
    EXPECT_LT(run.game.cpuMs, TimeLimitMs);
    EXPECT_LT(run.game.peakMemoryKb, MemoryLimitKb);
}

}  // namespace

// Every data file missing, random, halved, of the wrong kind and empty, and
// the files that once hung the game or took gigabytes: each start ends with
// its service's message, the file named on standard error, exit code 1, in
// little time and memory.
TEST(BadData, EveryDamagedFileEndsTheStartQuicklyWithItsMessage)
{
    const std::vector<BadFile> cases = everyDamage();
    ASSERT_GE(cases.size(), 37u * 5u) << "the generated data is missing";
    std::vector<DamagedStart> runs(cases.size());
    long slowest = 0;
    long mostTime = 0;
    long largest = 0;
    size_t next = 0;
    size_t running = 0;
    size_t done = 0;
    while (done < runs.size()) {
        while (running < RunningAtOnce && next < runs.size()) {
            DamagedStart& run = runs[next++];
            run.bad = cases[next - 1];
            run.folder = makeTempFolder("bad");
            run.runtime = makeTempFolder("runtime");
            copyGameData(run.folder);
            const fs::path target = fs::path(run.folder) / run.bad.file;
            fs::remove(target);
            if (run.bad.change == BadFile::Change::Pipe)
                mkfifo(target.c_str(), 0600);
            else if (run.bad.change == BadFile::Change::Content)
                std::ofstream(target, std::ios::binary) << run.bad.content;
            run.game.start(run.folder, run.runtime);
            ++running;
        }
        for (size_t i = 0; i < next; ++i) {
            DamagedStart& run = runs[i];
            if (run.folder.empty() || run.ended || run.game.pid < 0)
                continue;
            const bool timedOut = std::chrono::steady_clock::now() - run.game.startedAt >
                                  std::chrono::milliseconds(WallLimitMs);
            if (timedOut) {
                run.game.sendSignal(SIGKILL);
                run.game.waitForExit(5000);
            } else if (!run.game.waitForExit(1)) {
                continue;
            }
            run.ended = !timedOut;
            check(run);
            slowest = std::max(slowest, run.game.elapsedMs);
            mostTime = std::max(mostTime, run.game.cpuMs);
            largest = std::max(largest, run.game.peakMemoryKb);
            removeFolder(run.folder);
            removeFolder(run.runtime);
            run.game.pid = -1;
            --running;
            ++done;
        }
    }
    std::printf("%zu damaged starts: slowest %ld ms wall, most %ld ms processor time, largest peak %ld KB\n",
                runs.size(), slowest, mostTime, largest);
}
