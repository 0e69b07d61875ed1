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
    setFrameObserver([](long frame) {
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
    // Found in the sound itself rather than predicted from the clock, so a
    // busy machine that lets the audio lag behind changes nothing: the first
    // loud half second is the confirm.
    size_t confirm = 0;
    while (confirm < peaks.size() && peaks[confirm] <= 3000)
        ++confirm;
    ASSERT_LT(confirm, peaks.size()) << "the confirm and the intro were never heard";
    EXPECT_GE(confirm, 1u) << "the title ran for a while before the confirm";
    for (size_t i = 0; i < confirm; ++i)
        EXPECT_LT(peaks[i], 16) << "the title has no tune: half second " << i;
    // The tune starts 3.6 s after the confirm and sounds without a gap.
    ASSERT_GE(peaks.size(), confirm + 12) << "the audio ran well into the countdown";
    for (size_t i = confirm + 9; i < confirm + 14 && i < peaks.size(); ++i)
        EXPECT_GT(peaks[i], 1000) << "the stage tune, half second " << i - confirm << " after the confirm";
    removeFolder(folder);
}
