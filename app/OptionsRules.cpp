/*
 * Works out how many keyboard and computer players fit beside the joypads in four slots, and words
 * the result for the dialog. The joypad count and the keyboard range are fixed at construction;
 * what changes lives in the caller's StartOptions. The entry lists and the methods that take an
 * index share the same least and most functions, so an index only has meaning against the list
 * built for the current other count. Counts from elsewhere go through fitChoices, and the total is
 * written only on confirming. The choice of where to play is kept apart from the counts.
 */
#include "app/OptionsRules.h"

#include <glib/gi18n.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/NetLink.h"

namespace {

constexpr int MaxJoypads = 4;
constexpr int MaxPlayers = 4;
constexpr int MinPlayers = 2;
constexpr int MaxKeyboardSets = 2;
constexpr int MaxComputerPlayers = 4;

// The pattern may use one int conversion at most, since a single value is passed. A translated
// text longer than 255 bytes is cut short, not overrun.
std::string format(const char* pattern, int value)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Which of a text's forms the player's language takes for a count.
unsigned long formFor(int value) { return static_cast<unsigned long>(std::max(value, 0)); }

// An entry of the keyboard players' list.
std::string keyboardEntry(int players)
{
    return format(ngettext("%d player", "%d players", formFor(players)), players);
}

}  // namespace

// The joypad count must be initialised first, as both bounds are computed from it. For 0, 1, 2, 3
// and 4 joypads the keyboard range is 2..2, 1..2, 0..2, 0..1 and 0..0, so it is never empty.
OptionsRules::OptionsRules(int joypads)
    : joypadCount_(std::clamp(joypads, 0, MaxJoypads)), minKeyboard_(std::max(MinPlayers - joypadCount_, 0)),
      maxKeyboard_(std::min(MaxPlayers - joypadCount_, MaxKeyboardSets))
{}

std::string OptionsRules::joypadText() const
{
    return format(ngettext("%d joypad was found", "%d joypads were found", formFor(joypadCount_)), joypadCount_);
}

std::string OptionsRules::keyboardText() const
{
    // With no joypads the range is a single count, so the text can name it outright; with one the
    // least matters, and with two or three there are players enough already and only the most is
    // told.
    switch (joypadCount_) {
    case 0: return _("Please have 2 players join on the keyboard");
    case 1:
        return format(ngettext("Please have at least %d player join on the keyboard",
                               "Please have at least %d players join on the keyboard", formFor(minKeyboard_)),
                      minKeyboard_);
    case 2:
    case 3:
        return format(ngettext("Up to %d more player can join on the keyboard",
                               "Up to %d more players can join on the keyboard", formFor(maxKeyboard_)),
                      maxKeyboard_);
    default: return _("The keyboard cannot be used");
    }
}

std::vector<std::string> OptionsRules::entries() const
{
    std::vector<std::string> list;
    for (int count = minKeyboard_; count <= maxKeyboard_; ++count)
        list.push_back(keyboardEntry(count));
    return list;
}

std::string OptionsRules::playerText(int keyboard) const { return playerText(keyboard, 0); }

int OptionsRules::keyboardPlayersFor(int selectedIndex) const
{
    // With one joypad the entries are 1 and 2 players: index 1 gives 2, and -1, nothing selected,
    // gives 1.
    return minKeyboard_ + std::clamp(selectedIndex, 0, maxKeyboard_ - minKeyboard_);
}

std::string OptionsRules::selectEntry(int selectedIndex, StartOptions& options) const
{
    // Only the keyboard count is written here; the computer players and the total wait for
    // confirm.
    options.keyboardPlayers = keyboardPlayersFor(selectedIndex);
    return playerText(options.keyboardPlayers);
}

void OptionsRules::confirm(int selectedIndex, StartOptions& options) const
{
    options.keyboardPlayers = keyboardPlayersFor(selectedIndex);
    // The keyboard count has to be settled first, because it sets the room left. With one joypad,
    // index 1 and 3 computer players asked for, the keyboard gets 2, the computer 1, and the total
    // is 4.
    options.computerPlayers = std::clamp(options.computerPlayers, minComputerPlayers(options.keyboardPlayers),
                                         maxComputerPlayers(options.keyboardPlayers));
    options.totalPlayers = options.keyboardPlayers + joypadCount_ + options.computerPlayers;
}

int OptionsRules::minKeyboardPlayers(int computers) const
{
    // Computer players in every slot: a match to watch, nobody at the keys.
    if (computers >= MaxPlayers)
        return 0;
    // One person is enough beside a computer player, so any joypad brings the least down to 0.
    return computers > 0 ? std::max(1 - joypadCount_, 0) : minKeyboard_;
}

int OptionsRules::maxKeyboardPlayers(int computers) const
{
    // This can fall below the least, even below zero: 3 joypads and 2 computer players give -1.
    // The list is then empty, and callers that clamp must guard against it.
    return std::min(maxKeyboard_, MaxPlayers - joypadCount_ - std::max(computers, 0));
}

std::vector<std::string> OptionsRules::keyboardEntries(int computers) const
{
    std::vector<std::string> list;
    for (int count = minKeyboardPlayers(computers); count <= maxKeyboardPlayers(computers); ++count)
        list.push_back(keyboardEntry(count));
    return list;
}

int OptionsRules::minComputerPlayers(int keyboard) const
{
    // Nobody at the machine: only a match of four to watch.
    if (joypadCount_ + keyboard < 1)
        return MaxPlayers;
    // One person alone needs one computer player to make a match of two; two or more people need
    // none.
    return std::max(MinPlayers - joypadCount_ - keyboard, 0);
}

int OptionsRules::maxComputerPlayers(int keyboard) const
{
    return std::clamp(MaxPlayers - joypadCount_ - keyboard, 0, MaxComputerPlayers);
}

// With nobody at the keyboard the ordinary range is already 4..4, so offering the match to watch
// again would list it twice.
bool OptionsRules::watchOffered(int keyboard) const { return joypadCount_ == 0 && keyboard > 0; }

std::vector<std::string> OptionsRules::computerEntries(int keyboard) const
{
    std::vector<std::string> list;
    const auto entry = [](int count) {
        return count == 0 ? std::string(_("No computer players"))
                          : format(ngettext("%d computer player", "%d computer players", formFor(count)), count);
    };
    // With no joypads and 2 keyboard players the list is 0, 1, 2 and then 4, so the last entry's
    // index does not follow from its count.
    for (int count = minComputerPlayers(keyboard); count <= maxComputerPlayers(keyboard); ++count)
        list.push_back(entry(count));
    // Without joypads the people may also leave all four slots to the computer.
    if (watchOffered(keyboard))
        list.push_back(entry(MaxPlayers));
    return list;
}

std::string OptionsRules::playerText(int keyboard, int computers) const
{
    return format(_("Players: %d"), keyboard + joypadCount_ + computers);
}

std::string OptionsRules::chooseKeyboardEntry(int index, StartOptions& options) const
{
    const int computers = options.computerPlayers;
    // The index counts from the list offered for the present computer players, so that count is
    // read before anything changes. The inner max keeps the clamp valid when the range is empty: 3
    // joypads and 2 computer players give 0 at the keyboard, and the computer players then drop to
    // 1.
    options.keyboardPlayers = minKeyboardPlayers(computers) +
                              std::clamp(index, 0,
                                         std::max(maxKeyboardPlayers(computers) - minKeyboardPlayers(computers), 0));
    options.computerPlayers = std::clamp(computers, minComputerPlayers(options.keyboardPlayers),
                                         maxComputerPlayers(options.keyboardPlayers));
    return playerText(options.keyboardPlayers, options.computerPlayers);
}

std::string OptionsRules::chooseComputerEntry(int index, StartOptions& options) const
{
    const int keyboard = options.keyboardPlayers;
    const int least = minComputerPlayers(keyboard);
    const int most = maxComputerPlayers(keyboard);
    // The entry past the ordinary range is the match to watch. With no joypads and 2 keyboard
    // players least is 0 and most is 2, so index 3 lands here; clamped below, it would mean 2
    // computer players.
    if (watchOffered(keyboard) && index > most - least) {
        options.computerPlayers = MaxPlayers;
        options.keyboardPlayers = 0;
        return playerText(options.keyboardPlayers, options.computerPlayers);
    }
    options.computerPlayers = least + std::clamp(index, 0, std::max(most - least, 0));
    options.keyboardPlayers = std::clamp(keyboard, minKeyboardPlayers(options.computerPlayers),
                                         maxKeyboardPlayers(options.computerPlayers));
    return playerText(options.keyboardPlayers, options.computerPlayers);
}

void OptionsRules::fitChoices(StartOptions& options) const
{
    // More computer players than that would leave the keyboard no count,
    // unless they take every slot: a match to watch.
    const bool watch = joypadCount_ == 0 && options.computerPlayers >= MaxPlayers;
    // The room is measured beside the fewest people a mixed match needs: 3 computer players with
    // no joypads or one, then 2, 1 and 0 with two, three and four.
    const int mostComputers = watch ? MaxPlayers : maxComputerPlayers(minKeyboardPlayers(1));
    // The computer players must be limited first, or the keyboard's least could exceed its most,
    // which std::clamp does not allow. With no joypads, 2 keyboard and 3 computer players become 1
    // and 3.
    options.computerPlayers = std::clamp(options.computerPlayers, 0, mostComputers);
    options.keyboardPlayers = std::clamp(options.keyboardPlayers, minKeyboardPlayers(options.computerPlayers),
                                         maxKeyboardPlayers(options.computerPlayers));
    options.computerPlayers = std::clamp(options.computerPlayers, minComputerPlayers(options.keyboardPlayers),
                                         maxComputerPlayers(options.keyboardPlayers));
}

void OptionsRules::confirmChoices(StartOptions& options) const
{
    fitChoices(options);
    // After fitting, the sum lies between 2 and 4.
    options.totalPlayers = options.keyboardPlayers + joypadCount_ + options.computerPlayers;
}

// Only the flag changes; counts, screen mode and where to play stay as they were in the options.
void OptionsRules::cancel(StartOptions& options) const { options.startConfirmed = false; }

void OptionsRules::chooseFullScreen(StartOptions& options) const { options.windowedMode = false; }

void OptionsRules::chooseWindow(StartOptions& options) const { options.windowedMode = true; }

void OptionsRules::choosePlay(LaunchOptions::Online play, StartOptions& options) const { options.online.play = play; }

void OptionsRules::chooseHostPort(int port, StartOptions& options) const
{
    // Clamped while still an int: narrowed first, 65536 would wrap to 0 instead of becoming 65535.
    options.online.hostPort = static_cast<uint16_t>(
        std::clamp(port, 1, static_cast<int>(std::numeric_limits<uint16_t>::max())));
}

void OptionsRules::chooseJoinAddress(const std::string& address, StartOptions& options) const
{
    const std::size_t first = address.find_first_not_of(" \t");
    // An address of nothing but blanks has to be caught here, since substr throws on a start past
    // the end. For two blanks, "host:80" and one blank, first is 2 and last is 8, so 7 characters
    // are kept.
    options.online.joinAddress = first == std::string::npos
                                     ? std::string()
                                     : address.substr(first, address.find_last_not_of(" \t") - first + 1);
}

bool OptionsRules::canConfirm(const StartOptions& options) const
{
    // An unusable address left over from an earlier choice does not hold back playing here or
    // hosting.
    if (options.online.play != LaunchOptions::Online::Join)
        return true;
    std::string host, why;
    uint16_t port = 0;
    return NetLink::parseAddress(options.online.joinAddress, host, port, why);
}

std::string OptionsRules::addressHint(const StartOptions& options) const
{
    // Asks the same test that decides whether OK answers, so the hint and the button cannot
    // disagree.
    return canConfirm(options) ? std::string() : std::string(_("Write the host's address as HOST or HOST:PORT"));
}
