#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"

// Here, or online: hosting on a port, or joining HOST[:PORT]. Both the
// port and the address are kept while the other choice is made.
struct PlayChoice {
    LaunchOptions::Online play = LaunchOptions::Online::Local;
    uint16_t hostPort = NetPacket::DefaultPort;
    std::string joinAddress;
};

// The start-up choices that the options dialog writes.
struct StartOptions {
    int keyboardPlayers = 0;
    // In the slots after the people.
    int computerPlayers = 0;
    int totalPlayers = 0;
    bool windowedMode = false;
    bool startConfirmed = true;
    PlayChoice online;
};

// What the start-up options dialog shows for a number of joypads, and what
// each of its controls does to the start-up choices. Kept apart from the
// toolkit so that the rules can be checked without a display.
class OptionsRules {
public:
    // Counts outside 0..4 cannot come from the input start-up; they are
    // clamped so that nothing below ever reads past the player slots.
    explicit OptionsRules(int joypads);

    int joypads() const { return joypadCount_; }
    int minKeyboardPlayers() const { return minKeyboard_; }
    int maxKeyboardPlayers() const { return maxKeyboard_; }

    std::string joypadText() const;              // control 1005
    std::string keyboardText() const;            // control 1007
    std::vector<std::string> entries() const;    // combo box 1009, first entry selected
    std::string playerText(int keyboard) const;  // control 1011
    std::string initialPlayerText() const { return playerText(minKeyboard_); }

    // The keyboard players an entry stands for. A missing or stray selection
    // counts as the nearest entry, so a match never gets fewer than two
    // players or more than four.
    int keyboardPlayersFor(int selectedIndex) const;

    // Combo box changed: returns the new text of control 1011.
    std::string selectEntry(int selectedIndex, StartOptions& options) const;
    void confirm(int selectedIndex, StartOptions& options) const;

    // Computer players fill free slots; with one or more of them a single
    // person is enough. The keyboard entries offered depend on how many
    // computer players are chosen, and the computer entries on how many
    // keyboard players; with none chosen everything is as above.
    int minKeyboardPlayers(int computers) const;
    int maxKeyboardPlayers(int computers) const;
    std::vector<std::string> keyboardEntries(int computers) const;
    int minComputerPlayers(int keyboard) const;
    int maxComputerPlayers(int keyboard) const;
    // Without joypads, after the counts that fit beside the keyboard
    // players, four: a match to watch, with nobody at the keys.
    std::vector<std::string> computerEntries(int keyboard) const;
    std::string playerText(int keyboard, int computers) const;
    // An entry of either list chosen: the other count is kept when it still
    // fits, else moved to the nearest that does. Returns the new text of 1011.
    std::string chooseKeyboardEntry(int index, StartOptions& options) const;
    std::string chooseComputerEntry(int index, StartOptions& options) const;
    // Counts chosen with other joypads (remembered from an earlier run, or
    // asked for on the command line) moved to the nearest that these allow:
    // the computer players to what any keyboard count leaves room for, then
    // each count to what the other allows.
    void fitChoices(StartOptions& options) const;
    // OK with the counts chosen so far, fitted as above.
    void confirmChoices(StartOptions& options) const;
    void cancel(StartOptions& options) const;
    void chooseFullScreen(StartOptions& options) const;
    void chooseWindow(StartOptions& options) const;

    void choosePlay(LaunchOptions::Online play, StartOptions& options) const;
    // Ports outside 1..65535 are moved to the nearest.
    void chooseHostPort(int port, StartOptions& options) const;
    // Blanks around the address are no part of it.
    void chooseJoinAddress(const std::string& address, StartOptions& options) const;
    // OK answers unless joining is chosen with no address one can join.
    bool canConfirm(const StartOptions& options) const;
    // What the dialog says under the address while OK cannot answer; empty
    // when it can.
    std::string addressHint(const StartOptions& options) const;

private:
    bool watchOffered(int keyboard) const;

    int joypadCount_;
    int minKeyboard_;
    int maxKeyboard_;
};
