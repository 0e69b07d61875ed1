#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "program/ProgramProcess.h"

namespace {

InputScript script;

void pressEscape()
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
}

// Loudest 16-bit sample in each half second of interleaved stereo at 44.1 kHz.
std::vector<int> halfSecondPeaks(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<int> peaks;
    constexpr size_t samplesPerHalfSecond = 44100;
    std::vector<int16_t> block(samplesPerHalfSecond);
    while (in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size() * 2))) {
        int peak = 0;
        for (int16_t s : block)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        peaks.push_back(peak);
    }
    return peaks;
}

}  // namespace

// The real mixer, synthesizer and soundfont, written to a file instead of a
// sound card: the title is silent, the intro's effects and the stage tune
// are heard.
TEST(AudibleGame, TheIntroIsHeardAndTheStageTunePlays)
{
    const std::string folder = makeTempFolder("audio");
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string output = folder + "/audio.raw";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

    script = InputScript{};
    InputDevices::useScript(&script);
    static uint32_t confirmedAt = 0;
    static uint32_t startedAt = 0;
    setFrameObserver([](long frame) {
        if (frame == 1)
            startedAt = SDL_GetTicks();
        if (frame == 100) {
            script.keys[KeyCode::R] = KeyDown;
            confirmedAt = SDL_GetTicks();
        }
        if (frame == 104)
            script.keys[KeyCode::R] = 0;
        // Intro 3.6 s, then 5 s of countdown with the tune, with time to spare.
        if (SDL_GetTicks() - confirmedAt > 8600 && confirmedAt != 0)
            pressEscape();
    });
    EXPECT_EQ(runProgram(), 0);
    setFrameObserver(nullptr);
    InputDevices::useScript(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::vector<int> peaks = halfSecondPeaks(output);
    ASSERT_GE(peaks.size(), 14u) << "the audio device ran for the whole game";
    // The audio file starts with the device, shortly before the first frame;
    // the confirm came about 100 frames later.
    const size_t confirm = (confirmedAt - startedAt) / 500;
    for (size_t i = 0; i + 1 < confirm; ++i)
        EXPECT_LT(peaks[i], 16) << "the title has no tune: half second " << i;
    int intro = 0, tune = 0;
    for (size_t i = confirm; i < confirm + 7 && i < peaks.size(); ++i)
        intro = std::max(intro, peaks[i]);
    for (size_t i = confirm + 9; i < confirm + 14 && i < peaks.size(); ++i)
        tune = std::min(tune == 0 ? 32767 : tune, peaks[i]);
    EXPECT_GT(intro, 3000) << "the confirm and intro effects";
    EXPECT_GT(tune, 1000) << "the stage tune sounds through every half second of the countdown";
    removeFolder(folder);
}
