/*
 * Sets up sessions, runs them frame by frame, and plays a recorded file back against its digests.
 * verify opens the file, loads pictures and input, calls startSession once, and then takes records
 * from the reader: a frame record goes through step, a digest record is compared with the hash of
 * theMatch. The player counts, the match and the dice are globals, so starting one session
 * replaces whatever ran before.
 */
#include "flow/Replays.h"

#include <cstdio>
#include <cstdlib>

#include "core/FrameSounds.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/ReplayReader.h"
#include "flow/Scene.h"
#include "flow/TitleScreen.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "players/CpuPlayer.h"

namespace {

// Apart for each slot, and apart from the game's, as they always were.
constexpr uint32_t CpuSeedStep = 7919u;

}  // namespace

ReplayHeader Replays::headerFor(const std::string& gameVersion, uint32_t gameSeed, uint32_t startTick)
{
    ReplayHeader header;
    header.gameVersion = gameVersion;
    // Each count is narrowed to one byte, so it comes back unchanged only within 0 to 255.
    header.totalPlayers = static_cast<uint8_t>(totalPlayers);
    header.joypadCount = static_cast<uint8_t>(joypadCount);
    header.keyboardPlayers = static_cast<uint8_t>(keyboardPlayers);
    header.computerPlayers = static_cast<uint8_t>(computerPlayers);
    header.gameSeed = gameSeed;
    // The seeds step up by slot and wrap at 2^32: a gameSeed of 100 gives 100, 8019, 15938 and so
    // on.
    for (std::size_t k = 0; k < header.cpuSeeds.size(); ++k)
        header.cpuSeeds[k] = gameSeed + CpuSeedStep * static_cast<uint32_t>(k);
    header.startTick = startTick;
    return header;
}

void Replays::startSession(const ReplayHeader& header)
{
    totalPlayers = header.totalPlayers;
    joypadCount = header.joypadCount;
    keyboardPlayers = header.keyboardPlayers;
    computerPlayers = header.computerPlayers;
    theMatch = MatchState{};
    seedRandom(header.gameSeed);
    for (std::size_t k = 0; k < cpuPlayers.size(); ++k)
        cpuPlayers[k].seed(header.cpuSeeds[k]);
    // Must follow the reset of theMatch, which the title screen is part of: a reset after it would
    // clear the sprite pointer, and the title would draw nothing.
    titleScreen.init();
}

bool Replays::step(const InputScript& inputs, uint32_t tick)
{
    InputScript frame = inputs;
    // Remembered so that the caller's script is back in place afterwards; verify has its own
    // installed around the whole run.
    InputScript* const devices = InputDevices::currentScript();
    InputDevices::useScript(&frame);
    // Until the thaw every Clock::tick() in the frame gives this tick, however long the frame
    // takes.
    Clock::freeze(tick);
    const bool ran = gameFlow.runFrame();
    Clock::thaw();
    // Played after the thaw, so that a clock read during playback sees running time again.
    frameSounds.playOn(soundBank, musicPlayer);
    InputDevices::useScript(devices);
    return ran;
}

int Replays::verify(const std::string& path, const std::string& gameVersion)
{
    ReplayReader reader;
    std::string error;
    if (!reader.open(path, gameVersion, error)) {
        std::fprintf(stderr, "blastpit: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // Installed before the input system starts, so that it starts on the recorded devices. It is a
    // local, so the pointer to it has to be dropped on each way out from here.
    InputScript devices = reader.inputs();
    InputDevices::useScript(&devices);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "blastpit: the game's pictures could not be read to play %s\n", path.c_str());
        InputDevices::useScript(nullptr);
        return 2;
    }
    startSession(reader.header());

    uint32_t frames = 0;
    uint32_t verifiedFrames = 0;
    uint32_t matches = 0;
    int status = 0;
    for (bool going = true; going;) {
        const ReplayReader::Step step = reader.next();
        switch (step.kind) {
        case ReplayReader::Step::Kind::Frame: {
            const bool beforeIntro = !scene.is(SceneState::Intro);
            Replays::step(reader.inputs(), step.tick);
            // Counts entries into the intro, not frames spent in it: title to intro makes 1, a
            // later result to intro makes 2.
            matches += beforeIntro && scene.is(SceneState::Intro) ? 1 : 0;
            ++frames;
            break;
        }
        case ReplayReader::Step::Kind::Digest:
            // The position is checked before the hash, since a digest held against another frame's
            // state would be reported as a difference (1) and not as damage (2).
            if (step.frameNumber != frames) {
                std::fprintf(stderr, "blastpit: %s: it is damaged: a digest after frame %u stands after frame %u\n",
                             path.c_str(), step.frameNumber, frames);
                status = 2;
                going = false;
            } else if (step.digest != theMatch.hash()) {
                std::printf("replay differs at frame %u: the state there is not the one recorded\n", frames);
                status = 1;
                going = false;
            }
            verifiedFrames = frames;
            break;
        case ReplayReader::Step::Kind::End:
            std::printf("replay verified: %u frames, %u matches\n", frames, matches);
            going = false;
            break;
        // Frames after the last digest were played but not compared: with that digest at frame 120
        // and the file ending after 150, it reports 120 verified and still returns 0.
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

// Only absolute values count: with XDG_DATA_HOME set to "data" and HOME to "/home/player", the
// result is /home/player/.local/share/blastpit/replays. The folder is named here, not created.
std::string Replays::folder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/blastpit/replays";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/blastpit/replays";
    return {};
}
