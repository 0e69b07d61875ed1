/*
 * Starts sessions, runs their frames and plays recorded ones back to check them. headerFor gathers
 * what a start depends on, and startSession builds the match from that header alone, so a live
 * session and its replay begin alike. Frames go through stepUnheard, which puts the given inputs
 * in place of the devices while runFrame works; step adds the sound. verify joins these to a
 * ReplayReader and compares the match's hash with each digest it meets.
 */
#include "flow/Replays.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/ReplayReader.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"

namespace {

// Apart for each slot, and apart from the game's, as they always were.
constexpr uint32_t CpuSeedStep = 7919u;

}  // namespace

ReplayHeader Replays::headerFor(const std::string& gameVersion, const Seating& seating, const GameOptions& options,
                                uint32_t gameSeed, uint32_t startTick)
{
    ReplayHeader header;
    header.options = options;
    header.gameVersion = gameVersion;
    header.totalPlayers = static_cast<uint8_t>(seating.totalPlayers);
    header.joypadCount = static_cast<uint8_t>(seating.joypadCount);
    header.keyboardPlayers = static_cast<uint8_t>(seating.keyboardPlayers);
    header.computerPlayers = static_cast<uint8_t>(seating.computerPlayers);
    header.gameSeed = gameSeed;
    // Slot 0 gets the game's seed itself; a seed of 100 gives 100, 8019, 15938 and 23857. The sums
    // wrap at 32 bits. They are stored in the header, so playback does not work them out again.
    for (std::size_t k = 0; k < header.cpuSeeds.size(); ++k)
        header.cpuSeeds[k] = gameSeed + CpuSeedStep * static_cast<uint32_t>(k);
    header.startTick = startTick;
    return header;
}

void Replays::startSession(MatchState& match, const ReplayHeader& header)
{
    // The trace pointer is the one thing carried over; the assignment below clears everything else
    // the match held.
    std::vector<std::string>* const trace = match.trace;
    match = MatchState{};
    match.trace = trace;
    match.seating = Seating{header.totalPlayers, header.joypadCount, header.keyboardPlayers, header.computerPlayers};
    match.options = header.options;
    match.random.seed(header.gameSeed);
    for (std::size_t k = 0; k < match.cpuPlayers.size(); ++k)
        match.cpuPlayers[k].seed(header.cpuSeeds[k]);
    // Last, once the players, options and dice are in place.
    match.titleScreen.init();
}

bool Replays::step(MatchState& match, const InputScript& inputs, uint32_t tick)
{
    const bool ran = stepUnheard(match, inputs, tick);
    match.sounds.playOn(soundBank, musicPlayer);
    return ran;
}

bool Replays::stepUnheard(MatchState& match, const InputScript& inputs, uint32_t tick)
{
    // A copy, because the script is handed over as a pointer to non-const and the caller's inputs
    // are const. It lives only for this call, so the earlier script must be back in place before
    // returning.
    InputScript frame = inputs;
    // Put back afterwards instead of null, since verify has a script of its own installed around
    // its frames.
    InputScript* const devices = InputDevices::currentScript();
    InputDevices::useScript(&frame);
    const bool ran = runFrame(match, inputSystem, tick);
    InputDevices::useScript(devices);
    return ran;
}

int Replays::verify(const std::string& path, const std::string& gameVersion, MatchState* ending)
{
    ReplayReader reader;
    std::string error;
    if (!reader.open(path, gameVersion, error)) {
        std::fprintf(stderr, "blastpit: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // Right after open these inputs hold just the header's joypad count. They stand in for the
    // devices while inputSystem.init runs. The script is a local, so each return below this point
    // first sets it back to null.
    InputScript devices = reader.inputs();
    InputDevices::useScript(&devices);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "blastpit: the game's pictures could not be read to play %s\n", path.c_str());
        InputDevices::useScript(nullptr);
        return 2;
    }
    // About a hundred kilobytes: kept off the stack.
    std::unique_ptr<MatchState> own;
    // Allocates only when the caller gave no match to play on; own then frees it on return. A
    // match passed in is started afresh by startSession.
    MatchState* const match = ending != nullptr ? ending : (own = std::make_unique<MatchState>()).get();
    startSession(*match, reader.header());

    uint32_t frames = 0;
    uint32_t verifiedFrames = 0;
    uint32_t matches = 0;
    int status = 0;
    // A break inside the switch leaves only the switch, so going is what ends the loop.
    for (bool going = true; going;) {
        const ReplayReader::Step step = reader.next();
        switch (step.kind) {
        case ReplayReader::Step::Kind::Frame: {
            // A match is counted on the frame that enters the intro, not on those that stay in it.
            const bool beforeIntro = !match->scene.is(SceneState::Intro);
            Replays::step(*match, reader.inputs(), step.tick);
            matches += beforeIntro && match->scene.is(SceneState::Intro) ? 1 : 0;
            ++frames;
            break;
        }
        case ReplayReader::Step::Kind::Digest:
            // The count is compared first: if it is off, the digest belongs to another frame and a
            // differing hash would say nothing about the game. That is damage, status 2, while a
            // true difference is status 1.
            if (step.frameNumber != frames) {
                std::fprintf(stderr, "blastpit: %s: it is damaged: a digest after frame %u stands after frame %u\n",
                             path.c_str(), step.frameNumber, frames);
                status = 2;
                going = false;
            } else if (step.digest != match->hash()) {
                std::printf("replay differs at frame %u: the state there is not the one recorded\n", frames);
                status = 1;
                going = false;
            }
            // Also reached after a mismatch, but the loop then ends and the value is printed only
            // for a file cut short.
            verifiedFrames = frames;
            break;
        case ReplayReader::Step::Kind::End:
            std::printf("replay verified: %u frames, %u matches\n", frames, matches);
            going = false;
            break;
        // The status stays 0, as no digest read so far has differed. Frames after the last digest
        // were played but not checked, hence the two counts.
        case ReplayReader::Step::Kind::CutShort:
            std::printf("replay verified: %u frames, %u matches; the file ends early, after frame %u, and is checked "
                        "up to its last whole second\n",
                        verifiedFrames, matches, frames);
            going = false;
            break;
        }
    }
    inputSystem.release();
    InputDevices::useScript(nullptr);
    return status;
}

std::string Replays::folder()
{
    // A relative, empty or unset value is passed over and HOME is tried by the same rule, so the
    // folder does not depend on the working directory.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/blastpit/replays";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/blastpit/replays";
    return {};
}
