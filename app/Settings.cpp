/*
 * Keeps the remembered options in memory as one Values struct and carries them to and from a key
 * file through GLib. Small tables pair a group and key with an accessor into Values, and both
 * reading and storing walk the same tables, so a new row covers both directions. load() fetches
 * the bytes and read() parses them into a fresh Values, which replaces the old one only when the
 * whole text parses. save() compares the current values with the last ones read or written, puts
 * them into the held key file and replaces the file on disk. load() comes before save(), as it
 * sets the path that save() writes to.
 */
#include "app/Settings.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "core/KeyNames.h"
#include "platform/FileBytes.h"
#include "platform/Folders.h"
#include "platform/StartupReport.h"

namespace {

using Values = Settings::Values;

constexpr const char* Subject = "settings";
// Only the owner need look into the folder.
constexpr int FolderMode = 0700;
constexpr int FileMode = 0644;

// One row serves reading, the default shown in a message, and storing, because field returns a
// reference into whichever Values it is handed. Both bounds are inclusive.
struct IntegerValue {
    const char* group;
    const char* key;
    int32_t least;
    int32_t most;
    int32_t& (*field)(Values&);
};

// A setter that stores one of these fields must keep to the row's range, or the value it saves is
// refused at the next start. For width and height the 0 is the size not yet known.
constexpr std::array<IntegerValue, 8> integerValues = {{
    {"sound", "music", 0, GameOptions::MaxVolume, [](Values& v) -> int32_t& { return v.options.musicVolume; }},
    {"sound", "effects", 0, GameOptions::MaxVolume, [](Values& v) -> int32_t& { return v.options.effectsVolume; }},
    {"match", "wins-needed", GameOptions::Endless, GameOptions::MostWinsNeeded,
     [](Values& v) -> int32_t& { return v.options.winsNeeded; }},
    {"screen", "width", 0, Settings::MaxWindowSide, [](Values& v) -> int32_t& { return v.windowWidth; }},
    {"screen", "height", 0, Settings::MaxWindowSide, [](Values& v) -> int32_t& { return v.windowHeight; }},
    {"dialog", "keyboard-players", 0, Settings::MaxKeyboardPlayers,
     [](Values& v) -> int32_t& { return v.keyboardPlayers; }},
    {"dialog", "computer-players", 0, Settings::MaxComputerPlayers,
     [](Values& v) -> int32_t& { return v.computerPlayers; }},
    {"dialog", "host-port", 1, std::numeric_limits<uint16_t>::max(), [](Values& v) -> int32_t& { return v.hostPort; }},
}};

struct BooleanValue {
    const char* group;
    const char* key;
    bool& (*field)(Values&);
};

constexpr std::array<BooleanValue, 2> booleanValues = {{
    {"screen", "full-screen", [](Values& v) -> bool& { return v.options.fullScreen; }},
    {"dialog", "ask", [](Values& v) -> bool& { return v.ask; }},
}};

// A value named by one of a few words, by its index among them.
struct WordValue {
    const char* group;
    const char* key;
    // The index that get returns and set takes is both the place in names and the number of the
    // enumerator.
    std::span<const std::string_view> names;
    std::size_t (*get)(const Values&);
    void (*set)(Values&, std::size_t);
};

// As LaunchOptions::Online counts them.
constexpr std::array<std::string_view, 3> PlayNames = {"local", "host", "join"};

// The casts hold only while each list of names is in the order of its enum: a word moved in the
// list changes what existing files mean.
constexpr std::array<WordValue, 2> wordValues = {{
    {"match", "cpu-strength", CpuLevelNames,
     [](const Values& v) { return static_cast<std::size_t>(v.options.cpuLevel); },
     [](Values& v, std::size_t i) { v.options.cpuLevel = static_cast<CpuLevel>(i); }},
    {"dialog", "play", PlayNames, [](const Values& v) { return static_cast<std::size_t>(v.play); },
     [](Values& v, std::size_t i) { v.play = static_cast<LaunchOptions::Online>(i); }},
}};

// One group for each KeySet in the options, matched by index.
constexpr std::array<const char*, 2> keyGroups = {"keys1", "keys2"};
// By the order of a KeySet's fields; as the keys screen names the actions.
constexpr std::array<const char*, 6> actionKeys = {"up", "left", "down", "right", "bomb", "trigger"};

// The pointers lead into the given set, so writing through them changes it, and they last only as
// long as it does. Their order has to match actionKeys, which is walked with the same index.
std::array<uint8_t*, 6> keysOf(KeySet& set)
{
    return {&set.up, &set.left, &set.down, &set.right, &set.bomb, &set.detonate};
}

// Names a value as it looks in the file, for the problem messages: "sound" and "music" give
// "[sound] music".
std::string where(const char* group, const char* key) { return std::string("[") + group + "] " + key; }

// A missing value is no problem: it keeps its default.
bool has(GKeyFile* file, const char* group, const char* key)
{
    return g_key_file_has_group(file, group) && g_key_file_has_key(file, group, key, nullptr);
}

// A refused number leaves its field alone. As read() hands in a fresh Values, the field then still
// holds its default, and the local defaults serve only to name it in the message.
void readIntegers(GKeyFile* file, Values& values, std::vector<std::string>& problems)
{
    Values defaults;
    for (const IntegerValue& v : integerValues) {
        if (!has(file, v.group, v.key))
            continue;
        GError* error = nullptr;
        const int number = g_key_file_get_integer(file, v.group, v.key, &error);
        // GLib returns 0 for text that is no number, and 0 is within most ranges here, so the
        // error has to be tested as well: "music = loud" would otherwise turn the music off. With
        // host-port, 0 and 65536 parse but fall outside 1 to 65535.
        const bool fits = error == nullptr && number >= v.least && number <= v.most;
        g_clear_error(&error);
        if (fits) {
            v.field(values) = number;
            continue;
        }
        problems.push_back(where(v.group, v.key) + " is not a whole number from " + std::to_string(v.least) + " to " +
                           std::to_string(v.most) + "; " + std::to_string(v.field(defaults)) + " is used instead");
    }
}

void readBooleans(GKeyFile* file, Values& values, std::vector<std::string>& problems)
{
    Values defaults;
    for (const BooleanValue& v : booleanValues) {
        if (!has(file, v.group, v.key))
            continue;
        GError* error = nullptr;
        // A word that is no boolean also comes back as FALSE; only the error tells it from a real
        // false.
        const gboolean yes = g_key_file_get_boolean(file, v.group, v.key, &error);
        if (error == nullptr) {
            v.field(values) = yes != FALSE;
            continue;
        }
        g_clear_error(&error);
        problems.push_back(where(v.group, v.key) + " is neither true nor false; " +
                           (v.field(defaults) ? "true" : "false") + " is used instead");
    }
}

void readWords(GKeyFile* file, Values& values, std::vector<std::string>& problems)
{
    Values defaults;
    for (const WordValue& v : wordValues) {
        if (!has(file, v.group, v.key))
            continue;
        gchar* word = g_key_file_get_string(file, v.group, v.key, nullptr);
        // The match is exact, capitals included: "host" is found at index 1, "Host" not at all. A
        // null word, from a string GLib cannot unescape, counts as not found.
        const auto found = word != nullptr ? std::find(v.names.begin(), v.names.end(), word) : v.names.end();
        // The word can go before found is used, since found points into the table's names.
        g_free(word);
        if (found != v.names.end()) {
            v.set(values, static_cast<std::size_t>(found - v.names.begin()));
            continue;
        }
        std::string words;
        for (const std::string_view name : v.names)
            words += (words.empty() ? "" : ", ") + std::string(name);
        problems.push_back(where(v.group, v.key) + " is none of " + words + "; " +
                           std::string(v.names[v.get(defaults)]) + " is used instead");
    }
}

// Stands apart from the tables because its limit is a length. The length counts bytes, not
// characters, and exactly 255 still fits.
void readAddress(GKeyFile* file, Values& values, std::vector<std::string>& problems)
{
    if (!has(file, "dialog", "join-address"))
        return;
    gchar* text = g_key_file_get_string(file, "dialog", "join-address", nullptr);
    if (text != nullptr && std::strlen(text) <= Settings::MaxAddressBytes)
        values.joinAddress = text;
    else
        problems.push_back(where("dialog", "join-address") + " is longer than any address; none is used instead");
    g_free(text);
}

// True when two of the keys are one.
bool clashes(const std::vector<uint8_t>& keys)
{
    // Compares each pair once; for both sets together that is 12 keys and 66 pairs.
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i] == keys[j])
                return true;
    return false;
}

// Collects the keys of the first count sets, so that one clash test covers a single set or both
// together.
std::vector<uint8_t> keysIn(std::array<KeySet, 2>& sets, size_t count)
{
    std::vector<uint8_t> keys;
    for (size_t s = 0; s < count; ++s)
        for (uint8_t* key : keysOf(sets[s]))
            keys.push_back(*key);
    return keys;
}

// Works in two passes: first each named key is taken by itself, then the sets are checked for
// clashes. The check has to come last, since a key left at its default may clash with one the file
// gave.
void readKeys(GKeyFile* file, Values& values, std::vector<std::string>& problems)
{
    std::array<KeySet, 2>& sets = values.options.keys;
    for (size_t s = 0; s < sets.size(); ++s) {
        const std::array<uint8_t*, 6> keys = keysOf(sets[s]);
        for (size_t a = 0; a < actionKeys.size(); ++a) {
            const char* group = keyGroups[s];
            if (!has(file, group, actionKeys[a]))
                continue;
            gchar* name = g_key_file_get_string(file, group, actionKeys[a], nullptr);
            uint8_t code = 0;
            // Escape is the game's own key: the keys screen never gives it.
            if (name != nullptr && keyFromName(name, code) && code != KeyCode::Escape)
                *keys[a] = code;
            else
                problems.push_back(where(group, actionKeys[a]) + " is no key the game can give; " +
                                   std::string(keyName(*keys[a])) + " is used instead");
            g_free(name);
        }
    }
    // As the keys screen allows: no key for two actions, in a set or across
    // them. A set that breaks it is given its own keys, and should the first
    // set hold one of those, it is given its own too.
    for (size_t s = 0; s < sets.size(); ++s) {
        // The first round looks at the first set alone, the second at both. So a clash found in
        // the second round lies within the second set or between the two, and the second set gives
        // way first.
        if (!clashes(keysIn(sets, s + 1)))
            continue;
        problems.push_back(std::string("[") + keyGroups[s] +
                           "] gives a key to two actions; the set's own keys are used instead");
        sets[s] = keySets[s];
        // Say both sets use one key that is also among the second's own. Giving the second set its
        // own keys leaves that clash standing, so the first is reset too. This settles it only
        // while the keys in keySets all differ.
        if (clashes(keysIn(sets, s + 1))) {
            // The first set holds one of the second's own keys.
            problems.push_back(std::string("[") + keyGroups[0] + "] holds a key of [" + keyGroups[s] +
                               "]; the set's own keys are used instead");
            sets[0] = keySets[0];
        }
    }
}

// The key file itself takes any bytes; checked whole, every string taken
// from it is text, and so is the file written back.
bool isText(const std::vector<uint8_t>& bytes)
{
    // The length is passed along, so a zero byte inside the text fails too; the strings taken from
    // the file later are handled as zero-terminated.
    return g_utf8_validate_len(reinterpret_cast<const char*>(bytes.data()), bytes.size(), nullptr);
}

}  // namespace

// Starts with an empty key file, so store() has one to fill even when no file was ever loaded.
Settings::Settings() : file_(g_key_file_new()) {}

Settings::~Settings() { g_key_file_free(file_); }

std::string Settings::defaultPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value counts as unset. With XDG_CONFIG_HOME as "conf" and HOME as
    // "/home/player", the result is "/home/player/.config/blastpit/settings.ini".
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/blastpit/settings.ini";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/blastpit/settings.ini";
    return {};
}

void Settings::setPlayers(int32_t keyboard, int32_t computers)
{
    // Clamped to the limits in the table, so that what is saved can be read back: 3 and 5 are kept
    // as 2 and 4.
    values_.keyboardPlayers = std::clamp(keyboard, 0, MaxKeyboardPlayers);
    values_.computerPlayers = std::clamp(computers, 0, MaxComputerPlayers);
}

void Settings::setPlay(LaunchOptions::Online play, uint16_t hostPort, const std::string& joinAddress)
{
    values_.play = play;
    // Port 0 is kept as 1, the least the table accepts on reading.
    values_.hostPort = std::max<int32_t>(hostPort, 1);
    // Cut where a character ends: the file must stay text.
    std::string address = joinAddress.substr(0, MaxAddressBytes);
    const gchar* valid = nullptr;
    // Sets valid to the first byte that is not good UTF-8, or to the end, so the result itself is
    // not needed. With 254 plain letters and then a two-byte character, the cut at 255 leaves half
    // a character; valid stops at 254 and the half is dropped.
    g_utf8_validate(address.data(), static_cast<gssize>(address.size()), &valid);
    address.resize(static_cast<std::size_t>(valid - address.data()));
    values_.joinAddress = address;
}

void Settings::setWindowSize(int32_t width, int32_t height)
{
    // A negative side becomes 0, which stands for not known.
    values_.windowWidth = std::clamp(width, 0, MaxWindowSide);
    values_.windowHeight = std::clamp(height, 0, MaxWindowSide);
}

bool Settings::read(const std::vector<uint8_t>& text, std::string& why, std::vector<std::string>& problems)
{
    if (!isText(text)) {
        why = "is not UTF-8 text";
        return false;
    }
    // Parsed into a key file of its own, so a failure can drop it and leave file_ and values_ as
    // they were.
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_data(file, reinterpret_cast<const char*>(text.data()), text.size(),
                                   static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                   &error)) {
        why = std::string("is no key file: ") + (error != nullptr ? error->message : "unreadable");
        g_clear_error(&error);
        g_key_file_free(file);
        return false;
    }
    // Begins from the defaults and not from values_, so a key absent from the text falls back to
    // its default even if an earlier read had set it.
    Values values;
    readIntegers(file, values, problems);
    readBooleans(file, values, problems);
    readWords(file, values, problems);
    readAddress(file, values, problems);
    readKeys(file, values, problems);
    // From here nothing can fail. The old key file is released and the new one, with its comments
    // and unknown keys, becomes the one store() writes into.
    g_key_file_free(file_);
    file_ = file;
    values_ = values;
    // save() now compares with what was just read, defaults for refused values included, so a run
    // that changes nothing writes nothing.
    written_ = values;
    return true;
}

void Settings::load(const std::string& path)
{
    // Set before the early returns, so that a file missing now is created by the first save with a
    // change.
    path_ = path;
    if (path.empty())
        return;
    // Nothing there, also when a plain file stands where a folder belongs.
    if (nothingAt(path))
        return;
    std::vector<uint8_t> bytes;
    std::string why;
    std::vector<std::string> problems;
    // Either step may fail and fills the same why; read() runs only when the bytes arrived. It
    // lists problems only once the text has parsed, so none are lost on the way to setting the
    // file aside.
    if (readFileBytes(path.c_str(), bytes, MaxFileBytes, why) && read(bytes, why, problems)) {
        for (const std::string& problem : problems)
            reportProblem(Subject, path + ": " + problem);
        return;
    }
    // Set aside for a person to look at; the next save writes a good one.
    const std::string aside = path + ".bad";
    // An earlier .bad file is replaced, so only the latest one is kept.
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        reportProblem(Subject, path + " " + why + "; it is kept as " + aside + " and the defaults are used");
    else
        reportProblem(Subject, path + " " + why + "; the defaults are used (it cannot be moved to " + aside + ": " +
                                   std::strerror(errno) + ")");
}

// Only fills the key file in memory. Known keys are set over what was loaded and everything else
// stays, which is how foreign groups and comments survive a save.
void Settings::store()
{
    for (const IntegerValue& v : integerValues)
        g_key_file_set_integer(file_, v.group, v.key, v.field(values_));
    for (const BooleanValue& v : booleanValues)
        g_key_file_set_boolean(file_, v.group, v.key, v.field(values_));
    for (const WordValue& v : wordValues)
        g_key_file_set_string(file_, v.group, v.key, std::string(v.names[v.get(values_)]).c_str());
    g_key_file_set_string(file_, "dialog", "join-address", values_.joinAddress.c_str());
    for (size_t s = 0; s < keyGroups.size(); ++s) {
        const std::array<uint8_t*, 6> keys = keysOf(values_.options.keys[s]);
        // Each name written must be one that keyFromName takes back, or the next start refuses the
        // key.
        for (size_t a = 0; a < actionKeys.size(); ++a)
            g_key_file_set_string(file_, keyGroups[s], actionKeys[a], std::string(keyName(*keys[a])).c_str());
    }
}

bool Settings::save()
{
    // Having nothing to do counts as success, also when there is no path. A value changed and then
    // set back compares equal and causes no write.
    if (path_.empty() || values_ == written_)
        return true;
    store();
    gsize size = 0;
    gchar* data = g_key_file_to_data(file_, &size, nullptr);
    gchar* folder = g_path_get_dirname(path_.c_str());
    GError* error = nullptr;
    std::string failure;
    // Folders that already exist are fine and keep their mode; FolderMode applies to those made
    // here.
    if (g_mkdir_with_parents(folder, FolderMode) != 0)
        failure = std::string("the folder ") + folder + " cannot be made: " + std::strerror(errno);
    // A new file beside the old one, flushed to the disk and then renamed
    // over it: a crash or a full disk leaves the old file or the new one.
    else if (!g_file_set_contents_full(path_.c_str(), data, static_cast<gssize>(size), G_FILE_SET_CONTENTS_CONSISTENT,
                                       FileMode, &error))
        failure = error != nullptr ? error->message : "unknown error";
    // The message has been copied into failure by now. These releases are reached on success and
    // failure alike.
    g_clear_error(&error);
    g_free(folder);
    g_free(data);
    if (!failure.empty()) {
        if (!failureSaid_)
            reportProblem(Subject, "nothing is remembered: " + path_ + " cannot be written: " + failure);
        // Stays set for the life of the object, so later failures are told only by the false
        // result.
        failureSaid_ = true;
        return false;
    }
    // Moved on only after a complete write. After a failure the values still differ from written_,
    // so the next save tries again.
    written_ = values_;
    return true;
}
