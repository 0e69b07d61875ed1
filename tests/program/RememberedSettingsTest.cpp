#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"
#include "flow/MatchState.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "program/ProgramProcess.h"
#include "program/PushedEvents.h"

namespace fs = std::filesystem;

namespace {

InputScript script;
GameOptions optionsAtStart;
std::vector<uint8_t> keysToPress;

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole game under a home of its own, without a display: the dialog is
// never shown, so what it would open on is what the game starts with.
class RememberedSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = makeTempFolder("home");
        setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        script = InputScript{};
        script.joypadCount = 0;
        InputDevices::useScript(&script);
        path_ = Settings::defaultPath();
        ASSERT_EQ(path_, home_ + "/blastpit/settings.ini");
    }
    void TearDown() override
    {
        setFrameObserver(nullptr);
        InputDevices::useScript(nullptr);
        removeFolder(home_);
    }

    // Two on the keyboard with a computer player, in a window, quiet music,
    // three wins and the first key set on the arrows.
    static GameOptions remembered()
    {
        GameOptions o;
        o.musicVolume = 3;
        o.effectsVolume = 4;
        o.winsNeeded = 3;
        o.fullScreen = false;
        o.keys[0] = KeySet{0xC8, 0xCB, 0xD0, 0xCD, 0x9D, 0x36};
        return o;
    }
    void writeRemembered()
    {
        Settings last;
        last.load(path_);
        last.setOptions(remembered());
        last.setPlayers(2, 1);
        ASSERT_TRUE(last.save());
    }

    std::string home_;
    std::string path_;
};

struct ScreenCase {
    const char* what;
    LaunchOptions launch;
    // Pressed in the game, one after the other.
    std::vector<uint8_t> keys;
    bool fullScreenAtStart;
    // In the file afterwards; none: the file is left as it was.
    std::vector<const char*> fileAfter;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.what; }

class RememberedScreenMode : public RememberedSettings, public ::testing::WithParamInterface<ScreenCase> {};

LaunchOptions fullScreenOption()
{
    LaunchOptions launch;
    launch.skipDialog = true;
    launch.windowedMode = false;
    return launch;
}

}  // namespace

TEST_P(RememberedScreenMode, TheMatchStartsFromTheSettingsAndWhatThePlayersChangeIsKept)
{
    const ScreenCase& c = GetParam();
    writeRemembered();
    const std::string before = contents(path_);
    keysToPress = c.keys;
    setFrameObserver([](long frame, const MatchState& match) {
        if (frame == 1)
            optionsAtStart = match.options;
        // From the tenth frame on, each key held for two frames and let go for two.
        const long at = frame - 10;
        if (at >= 0 && at / 4 < static_cast<long>(keysToPress.size()))
            script.keys[keysToPress[static_cast<size_t>(at / 4)]] = at % 4 < 2 ? KeyDown : 0;
        if (frame == 60)
            closeWindow();
    });
    EXPECT_EQ(runProgram(c.launch), 0);

    GameOptions expected = remembered();
    expected.fullScreen = c.fullScreenAtStart;
    EXPECT_TRUE(optionsAtStart == expected) << "music " << optionsAtStart.musicVolume << " wins "
                                            << optionsAtStart.winsNeeded << " full " << optionsAtStart.fullScreen;
    EXPECT_EQ(totalPlayers, 3) << "two on the keyboard and a computer player, remembered";
    EXPECT_EQ(computerPlayers, 1);
    const std::string after = contents(path_);
    if (c.fileAfter.empty()) {
        EXPECT_EQ(after, before);
        return;
    }
    for (const char* line : c.fileAfter)
        EXPECT_NE(after.find(line), std::string::npos) << line << " not in\n" << after;
    EXPECT_NE(after.find("[keys1]\nup=UP\n"), std::string::npos) << after;
}

// The second key set (the first is on the arrows) walks the title: K down
// to the options, P into them, L turns the music up.
INSTANTIATE_TEST_SUITE_P(
    EachStart, RememberedScreenMode,
    ::testing::Values(ScreenCase{"AsRemembered", {}, {}, false, {}},
                      ScreenCase{"SwitchedInTheGame", {}, {KeyCode::F11}, false, {"music=3\n", "full-screen=true\n"}},
                      ScreenCase{"FullScreenOptionIsForThisRunOnly", fullScreenOption(), {}, true, {}},
                      ScreenCase{"FullScreenOptionStaysOutOfAnotherChange",
                                 fullScreenOption(),
                                 {KeyCode::K, KeyCode::P, KeyCode::L},
                                 true,
                                 {"music=4\n", "full-screen=false\n"}},
                      ScreenCase{"SwitchedBackAndForthAfterTheOption",
                                 fullScreenOption(),
                                 {KeyCode::F11, KeyCode::F11},
                                 true,
                                 {"music=3\n", "full-screen=true\n"}}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.what); });

TEST_F(RememberedSettings, AReplayNeitherReadsNorWritesThem)
{
    setFrameObserver([](long frame, const MatchState&) {
        if (frame == 20)
            closeWindow();
    });
    ASSERT_EQ(runProgram(), 0);
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(home_ + "/blastpit/replays"))
        replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u);

    // Read, it would be set aside; written, it would be replaced.
    const std::string damaged = "not a settings file\n";
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << damaged;
    setFrameObserver(nullptr);
    LaunchOptions watch;
    watch.replayFile = replays[0].string();
    watch.skipDialog = true;
    watch.windowedMode = true;
    EXPECT_EQ(runProgram(watch), 0);
    LaunchOptions verify = watch;
    verify.verifyReplay = true;
    EXPECT_EQ(runProgram(verify), 0);
    EXPECT_EQ(contents(path_), damaged);
    EXPECT_FALSE(fs::exists(path_ + ".bad"));
}
