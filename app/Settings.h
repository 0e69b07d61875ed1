#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "core/GameOptions.h"

typedef struct _GKeyFile GKeyFile;

// What the game remembers from run to run, in settings.ini in the user's
// config folder: the players' options, the start-up dialog's last answer and
// the window's size. Groups and keys the game does not know are written
// back as they were read, so a hand-edited or newer file loses nothing.
class Settings {
public:
    static constexpr int32_t MaxKeyboardPlayers = 2;
    static constexpr int32_t MaxComputerPlayers = 4;
    static constexpr int32_t MaxWindowSide = 16384;
    // Larger than any settings file the game writes by far.
    static constexpr size_t MaxFileBytes = 1024 * 1024;
    // No machine's name or address is longer.
    static constexpr size_t MaxAddressBytes = 255;

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // $XDG_CONFIG_HOME/blastpit/settings.ini, else under ~/.config; empty
    // when neither names an absolute folder, and then nothing is kept.
    static std::string defaultPath();

    // Reads the file that later saves write. A missing file leaves the
    // defaults; one that is no key file, or cannot be read, is set aside as
    // settings.ini.bad. Every problem is said on standard error.
    void load(const std::string& path);
    // Takes the values from a key file's text. False, with why, when the
    // text is no key file in UTF-8, and then nothing changes; each value
    // that cannot be taken is listed in problems, and its default used.
    bool read(const std::vector<uint8_t>& text, std::string& why, std::vector<std::string>& problems);
    // Writes the file when something changed since it was loaded or last
    // written; the old file stays whole until the new one is complete. False
    // when the write failed, which is said on standard error the first time.
    bool save();
    const std::string& path() const { return path_; }

    const GameOptions& options() const { return values_.options; }
    void setOptions(const GameOptions& options) { values_.options = options; }
    // The start-up dialog's last answer; the screen mode is the options'.
    int32_t keyboardPlayers() const { return values_.keyboardPlayers; }
    int32_t computerPlayers() const { return values_.computerPlayers; }
    void setPlayers(int32_t keyboard, int32_t computers);
    // Where the dialog last chose to play: here, hosting on a port, or
    // joining an address as HOST[:PORT] (kept as written, also when unused).
    LaunchOptions::Online play() const { return values_.play; }
    uint16_t hostPort() const { return static_cast<uint16_t>(values_.hostPort); }
    const std::string& joinAddress() const { return values_.joinAddress; }
    // An address longer than MaxAddressBytes is cut there.
    void setPlay(LaunchOptions::Online play, uint16_t hostPort, const std::string& joinAddress);
    // Start with the remembered answer instead of showing the dialog.
    bool dontAskAgain() const { return !values_.ask; }
    void setDontAskAgain(bool dontAsk) { values_.ask = !dontAsk; }
    // The window's size in window mode; 0 while not known.
    int32_t windowWidth() const { return values_.windowWidth; }
    int32_t windowHeight() const { return values_.windowHeight; }
    void setWindowSize(int32_t width, int32_t height);

    // Every value the file holds, for the table that reads and writes them.
    struct Values {
        GameOptions options;
        int32_t keyboardPlayers = 0;
        int32_t computerPlayers = 0;
        bool ask = true;
        LaunchOptions::Online play = LaunchOptions::Online::Local;
        int32_t hostPort = NetPacket::DefaultPort;
        std::string joinAddress;
        int32_t windowWidth = 0;
        int32_t windowHeight = 0;
        bool operator==(const Values&) const = default;
    };

private:
    void store();

    Values values_;
    // As the file holds them, so that only a change is written.
    Values written_;
    GKeyFile* file_;
    std::string path_;
    bool failureSaid_ = false;
};
