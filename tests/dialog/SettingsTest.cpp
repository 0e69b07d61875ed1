/*
 * Checks that Settings carries the game's choices through a text file and copes with files it
 * cannot use. Each fixture test gets a temporary folder of its own; it loads, changes values
 * through the setters, saves, and often reads the result with a second Settings. The load must
 * come first, because save takes no path and writes where load was told to look. Bad values fall
 * back one by one with a message, an unusable file is moved aside, and a failed write must leave
 * the old file as it was. Some tests change the environment, limits or capabilities of the running
 * process and put them back.
 */
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "core/KeyNames.h"

namespace fs = std::filesystem;

namespace {

using Values = Settings::Values;

// An unknown name is recorded as a failure but the test goes on, since ASSERT cannot be used in a
// function that returns a value. The code starts at 0 so that the result is defined even then.
uint8_t key(const char* name)
{
    uint8_t code = 0;
    EXPECT_TRUE(keyFromName(name, code)) << name;
    return code;
}

// Gathers the state through the public getters so that one comparison covers it. A value added to
// Settings has to be added here and in setValues, unusualValues and printed too, or the round trip
// will not notice when it is lost.
Values valuesOf(const Settings& s)
{
    Values v;
    v.options = s.options();
    v.keyboardPlayers = s.keyboardPlayers();
    v.computerPlayers = s.computerPlayers();
    // Values holds "ask", as the file does, while the getter answers the opposite question.
    // setValues turns it round again.
    v.ask = !s.dontAskAgain();
    v.play = s.play();
    v.hostPort = s.hostPort();
    v.joinAddress = s.joinAddress();
    v.windowWidth = s.windowWidth();
    v.windowHeight = s.windowHeight();
    return v;
}

void setValues(Settings& s, const Values& v)
{
    s.setOptions(v.options);
    s.setPlayers(v.keyboardPlayers, v.computerPlayers);
    s.setDontAskAgain(!v.ask);
    // The cast would wrap a port above 65535, making 65536 a 0, so callers must pass one that
    // fits. The 7800 of unusualValues does.
    s.setPlay(v.play, static_cast<uint16_t>(v.hostPort), v.joinAddress);
    s.setWindowSize(v.windowWidth, v.windowHeight);
}

// Every value away from its default, with keys whose names have spaces
// and signs in them.
Values unusualValues()
{
    // unusualFile spells out these same values as text, so the two must be changed together.
    Values v;
    v.options.musicVolume = 3;
    v.options.effectsVolume = 0;
    v.options.winsNeeded = GameOptions::MostWinsNeeded;
    v.options.fullScreen = false;
    v.options.cpuLevel = CpuLevel::Hard;
    // The order in the braces is up, left, down, right, bomb, detonate. The twelve keys of both
    // sets must differ from one another, or loading them would count as a clash and bring back the
    // defaults.
    v.options.keys[0] = {key("UP"), key("LEFT"), key("DOWN"), key("RIGHT"), key("RIGHT CTRL"), key("PAD *")};
    v.options.keys[1] = {key("S"), key("D"), key("W"), key("A"), key("F"), key("LEFT SHIFT")};
    v.keyboardPlayers = 1;
    v.computerPlayers = 3;
    v.ask = false;
    v.play = LaunchOptions::Online::Join;
    v.hostPort = 7800;
    v.joinAddress = "[fd00::7]:7001";
    v.windowWidth = 1280;
    v.windowHeight = 960;
    return v;
}

// Puts the values into one line, so that a failed comparison shows which of them differs.
std::string printed(const Values& v)
{
    std::ostringstream out;
    out << "music " << v.options.musicVolume << " effects " << v.options.effectsVolume << " wins "
        << v.options.winsNeeded << " full " << v.options.fullScreen << " cpu " << cpuLevelName(v.options.cpuLevel)
        << " players " << v.keyboardPlayers << "+" << v.computerPlayers << " ask " << v.ask << " play "
        << static_cast<int>(v.play) << " port " << v.hostPort << " address '" << v.joinAddress << "' size "
        << v.windowWidth << "x" << v.windowHeight;
    for (const KeySet& set : v.options.keys)
        for (uint8_t k : {set.up, set.left, set.down, set.right, set.bomb, set.detonate})
            out << " " << keyName(k);
    return out.str();
}

// A settings file in a folder of its own, and the game's words about it.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, because mkdtemp puts the chosen name
        // over the X's.
        char pattern[] = "/tmp/blastpit-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Only the root exists after SetUp. The folder is left out on purpose of the tests that
        // begin without one, where save has to make it.
        folder_ = root_ + "/blastpit";
        path_ = folder_ + "/settings.ini";
    }
    void TearDown() override
    {
        // A test that stops early may leave the folder read-only, and then its files could not be
        // deleted. If the folder was never made, chmod merely fails, and remove_all reports
        // through the error code instead of throwing.
        chmod(folder_.c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // An empty path means the settings file itself. The stream is a temporary and closes at the
    // end of its statement, so the text is in the file before a load follows.
    void write(const std::string& text, const std::string& path = "")
    {
        fs::create_directories(folder_);
        std::ofstream(path.empty() ? path_ : path, std::ios::binary | std::ios::trunc) << text;
    }
    // A file that cannot be opened gives an empty string. Binary mode keeps the bytes as they are,
    // which the comparisons of whole files need.
    static std::string contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Loads the file into settings and returns what was said on stderr.
    std::string load(Settings& settings)
    {
        ::testing::internal::CaptureStderr();
        // The path given here is also the one a later save writes to, which is why the tests load
        // even when no file exists yet.
        settings.load(path_);
        return ::testing::internal::GetCapturedStderr();
    }
    // Two results are needed, so the words on stderr are returned and the success goes into saved.
    // GoogleTest allows only one capture of stderr at a time, so it is ended before returning.
    std::string save(Settings& settings, bool& saved)
    {
        ::testing::internal::CaptureStderr();
        saved = settings.save();
        return ::testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to make the comparison
        // with a fixed list reliable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
    std::string folder_;
    std::string path_;
};

TEST_F(SettingsFile, EveryValueComesBackAsItWasSavedUnderReadableNames)
{
    Settings first;
    EXPECT_EQ(load(first), "");
    const Values wanted = unusualValues();
    setValues(first, wanted);
    bool saved = false;
    EXPECT_EQ(save(first, saved), "");
    ASSERT_TRUE(saved);

    struct stat info {};
    ASSERT_EQ(stat(folder_.c_str(), &info), 0);
    // The mask drops the file type, leaving the permission bits: full access for the owner and
    // none for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the player's alone";
    const std::string text = contents(path_);
    // Strings that begin with a group's header also fix which key comes first in that group. Each
    // string is searched for on its own, so the order of the groups is not checked.
    for (const char* line :
         {"[sound]\nmusic=3\neffects=0\n", "[match]\nwins-needed=9\n", "cpu-strength=hard\n", "full-screen=false\n",
          "width=1280\n", "height=960\n", "keyboard-players=1\n", "computer-players=3\n", "ask=false\n", "play=join\n",
          "host-port=7800\n", "join-address=[fd00::7]:7001\n", "[keys1]\nup=UP\n", "bomb=RIGHT CTRL\n",
          "trigger=PAD *\n", "[keys2]\nup=S\n", "trigger=LEFT SHIFT\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;

    Settings second;
    EXPECT_EQ(load(second), "");
    // The printed form is compared first because its failure is readable; the comparison of the
    // values themselves follows.
    EXPECT_EQ(printed(valuesOf(second)), printed(wanted));
    EXPECT_TRUE(valuesOf(second) == wanted);
}

TEST_F(SettingsFile, AMissingFileGivesTheDefaultsAndIsWrittenOnlyOnceSomethingChanges)
{
    Settings settings;
    EXPECT_EQ(load(settings), "");
    EXPECT_TRUE(valuesOf(settings) == Values{});
    bool saved = false;
    save(settings, saved);
    // Having nothing to write counts as success, so a true result alone does not prove that there
    // is a file.
    EXPECT_TRUE(saved);
    EXPECT_FALSE(fs::exists(path_)) << "nothing changed, nothing written";

    GameOptions louder;
    louder.musicVolume = 10;
    settings.setOptions(louder);
    save(settings, saved);
    EXPECT_TRUE(saved);
    EXPECT_NE(contents(path_).find("music=10\n"), std::string::npos) << contents(path_);
}

TEST(SettingsPath, FollowsTheConfigHomeOrTheHomeFolder)
{
    struct PathCase {
        const char* configHome;  // nullptr: unset
        const char* home;
        const char* path;
    };
    // A config home that is unset, empty or relative is passed over in favour of .config in the
    // home folder. If the home folder is no absolute path either, the result is empty and not a
    // path relative to the current folder.
    const PathCase cases[] = {
        {"/cfg", "/home/p", "/cfg/blastpit/settings.ini"},
        {nullptr, "/home/p", "/home/p/.config/blastpit/settings.ini"},
        {"", "/home/p", "/home/p/.config/blastpit/settings.ini"},
        {"relative/cfg", "/home/p", "/home/p/.config/blastpit/settings.ini"},
        {nullptr, nullptr, ""},
        {"relative", "also-relative", ""},
    };
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the loop, because setenv and unsetenv may invalidate what getenv returned.
    // After that only whether the two pointers are null still matters.
    const std::string config = savedConfig != nullptr ? savedConfig : "";
    const std::string home = savedHome != nullptr ? savedHome : "";
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", c.configHome}, std::pair{"HOME", c.home}}) {
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        // An EXPECT, so that a failing case does not skip the lines that restore the environment
        // for the tests that run later in this process.
        EXPECT_EQ(Settings::defaultPath(), c.path);
    }
    savedConfig != nullptr ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The content is used for the File kind alone; the cause is a piece of the message expected on
// stderr.
struct Damage {
    const char* name;
    std::string content;
    enum Kind { File, Folder, Pipe } kind;
    const char* cause;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// Adds the parameter to the existing fixture. TestWithParam would bring in a second Test base
// beside the one SettingsFile already has.
class DamagedSettingsFile : public SettingsFile, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSettingsFile, IsSetAsideAndTheDefaultsAreUsed)
{
    const Damage& damage = GetParam();
    const std::string aside = path_ + ".bad";
    fs::create_directories(folder_);
    if (damage.kind == Damage::File) {
        // A file set aside earlier must not stop the new one from being moved there. The check of
        // the contents below tells the two apart.
        write("[sound]\nmusic=1\n", aside);  // from an older run: replaced
        write(damage.content);
    } else if (damage.kind == Damage::Folder) {
        fs::create_directory(path_);
    } else {
        // Opening a pipe for reading normally waits until somebody writes to it, so this case
        // would hang if load simply opened the path.
        ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    }

    Settings settings;
    const std::string said = load(settings);
    EXPECT_TRUE(valuesOf(settings) == Values{}) << printed(valuesOf(settings));
    EXPECT_NE(said.find(path_), std::string::npos) << said;
    EXPECT_NE(said.find(damage.cause), std::string::npos) << said;
    EXPECT_NE(said.find(aside), std::string::npos) << said;
    EXPECT_EQ(said.rfind("blastpit: settings: ", 0), 0u) << said;
    // symlink_status looks at the entry itself without following a link, so even a dangling link
    // left at the path would count as being in the way.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_))) << "still in the way";
    // Only a plain file can be compared by its contents; reading the pipe would wait for a writer.
    // For the other kinds it is enough that something now stands under the new name.
    if (damage.kind == Damage::File)
        EXPECT_EQ(contents(aside), damage.content);
    else
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));

    // The next save writes a good file in its place.
    GameOptions quieter;
    // The same object is used on, which shows that a failed load still leaves it with a path and
    // able to save.
    quieter.effectsVolume = 2;
    settings.setOptions(quieter);
    bool saved = false;
    save(settings, saved);
    EXPECT_TRUE(saved);
    Settings again;
    EXPECT_EQ(load(again), "");
    EXPECT_EQ(again.options().effectsVolume, 2);
}

// NulInside gives its length, 17 bytes, because a string built from the literal alone would end at
// the NUL. TooLarge is a valid group followed by a long comment, MaxFileBytes + 10 bytes together,
// so that its size is the only thing wrong with it. NoGroup has a key before the first group
// header.
INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedSettingsFile,
    ::testing::Values(Damage{"NoKeyFile", "music is loud\n", Damage::File, "is no key file"},
                      Damage{"NoGroup", "music=8\n[sound]\n", Damage::File, "is no key file"},
                      Damage{"NotUtf8", "[sound]\nmusic=8\nname=\xff\xfe\n", Damage::File, "is not UTF-8"},
                      Damage{"NulInside", std::string("[sound]\nmusic=8\0\n", 17), Damage::File, "is not UTF-8"},
                      Damage{"TooLarge", "[sound]\n#" + std::string(Settings::MaxFileBytes, 'x') + "\n", Damage::File,
                             "is larger"},
                      Damage{"AFolder", "", Damage::Folder, "is not a plain file"},
                      Damage{"APipe", "", Damage::Pipe, "is not a plain file"}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

TEST_F(SettingsFile, GroupsKeysAndCommentsItDoesNotKnowAreKept)
{
    // Holds a comment, an unknown key in a known group, an unknown group, and a key with a
    // language suffix, which must not be mistaken for the plain key "up".
    write("# set by hand\n[sound]\nmusic=5\nbalance=left\n\n[network]\nhost=example\n[keys1]\nup[ja]=上\n");
    Settings settings;
    EXPECT_EQ(load(settings), "");
    EXPECT_EQ(settings.options().musicVolume, 5);
    // Starts from the loaded options so that the volume is the only change to be written.
    GameOptions changed = settings.options();
    changed.musicVolume = 6;
    settings.setOptions(changed);
    bool saved = false;
    save(settings, saved);
    ASSERT_TRUE(saved);
    const std::string text = contents(path_);
    for (const char* kept : {"# set by hand\n", "balance=left\n", "[network]\nhost=example\n", "up[ja]=上\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " lost from\n" << text;
    EXPECT_NE(text.find("music=6\n"), std::string::npos) << text;
    // The old line has to be replaced; a second one added beside it would leave two answers for
    // the same key.
    EXPECT_EQ(text.find("music=5"), std::string::npos) << text;
}

// The unusual values written out, with one line of a group replaced.
std::string unusualFile(const std::string& group, const std::string& key, const std::string& value)
{
    struct Line {
        const char* group;
        const char* key;
        const char* value;
    };
    // The lines of a group must stand together, because a header is written whenever the group
    // differs from the line before. The values have to match unusualValues, or the tests of bad
    // values would report differences they did not cause.
    const Line lines[] = {
        {"sound", "music", "3"},
        {"sound", "effects", "0"},
        {"match", "wins-needed", "9"},
        {"match", "cpu-strength", "hard"},
        {"screen", "full-screen", "false"},
        {"screen", "width", "1280"},
        {"screen", "height", "960"},
        {"dialog", "keyboard-players", "1"},
        {"dialog", "computer-players", "3"},
        {"dialog", "ask", "false"},
        {"dialog", "play", "join"},
        {"dialog", "host-port", "7800"},
        {"dialog", "join-address", "[fd00::7]:7001"},
        {"keys1", "up", "UP"},
        {"keys1", "left", "LEFT"},
        {"keys1", "down", "DOWN"},
        {"keys1", "right", "RIGHT"},
        {"keys1", "bomb", "RIGHT CTRL"},
        {"keys1", "trigger", "PAD *"},
        {"keys2", "up", "S"},
        {"keys2", "left", "D"},
        {"keys2", "down", "W"},
        {"keys2", "right", "A"},
        {"keys2", "bomb", "F"},
        {"keys2", "trigger", "LEFT SHIFT"},
    };
    std::string text, open;
    for (const Line& line : lines) {
        // One side is a std::string, so the text is compared and not the addresses of two
        // literals. The empty start value makes the first line open its group.
        if (line.group != open)
            text += std::string("[") + line.group + "]\n";
        open = line.group;
        // Group and key must both match, as "up" occurs in both key groups. For sound, music and
        // 11 the text begins with [sound], music=11, effects=0. If nothing matches, the unusual
        // values come out unchanged.
        text += std::string(line.key) + "=" + (line.group == group && line.key == key ? value : line.value) + "\n";
    }
    return text;
}

// The expected change is a plain function pointer, so the lambdas in the table must not capture
// anything.
struct BadValue {
    const char* group;
    const char* key;
    const char* value;
    // What the unusual values become: the bad one's default.
    void (*expected)(Values&);
};

TEST_F(SettingsFile, AValueOutOfRangeOrOfTheWrongTypeTakesItsDefaultAndIsSaid)
{
    // One byte over the limit. The table keeps only a pointer into this string, so the string must
    // outlive it.
    const std::string longAddress(Settings::MaxAddressBytes + 1, 'x');
    // Several rows sit just outside a range: 11 for a volume that goes to 10, 10 for wins that go
    // to 9, 0 and 65536 for a port. HARD fails because the names are compared with their case. The
    // key rows take the default of the same action in the same set, which must not be a key the
    // unusual values use elsewhere, or a clash would add a second message.
    const BadValue cases[] = {
        {"sound", "music", "11", [](Values& v) { v.options.musicVolume = 8; }},
        {"sound", "music", "-1", [](Values& v) { v.options.musicVolume = 8; }},
        {"sound", "music", "loud", [](Values& v) { v.options.musicVolume = 8; }},
        {"sound", "effects", "4.5", [](Values& v) { v.options.effectsVolume = 8; }},
        {"sound", "effects", "99999999999", [](Values& v) { v.options.effectsVolume = 8; }},
        {"match", "wins-needed", "10", [](Values& v) { v.options.winsNeeded = GameOptions::Endless; }},
        {"match", "cpu-strength", "expert", [](Values& v) { v.options.cpuLevel = CpuLevel::Normal; }},
        {"match", "cpu-strength", "HARD", [](Values& v) { v.options.cpuLevel = CpuLevel::Normal; }},
        {"screen", "full-screen", "maybe", [](Values& v) { v.options.fullScreen = true; }},
        {"screen", "width", "-640", [](Values& v) { v.windowWidth = 0; }},
        {"screen", "height", "100000", [](Values& v) { v.windowHeight = 0; }},
        {"dialog", "keyboard-players", "3", [](Values& v) { v.keyboardPlayers = 0; }},
        {"dialog", "computer-players", "5", [](Values& v) { v.computerPlayers = 0; }},
        {"dialog", "ask", "2", [](Values& v) { v.ask = true; }},
        {"dialog", "play", "online", [](Values& v) { v.play = LaunchOptions::Online::Local; }},
        {"dialog", "host-port", "0", [](Values& v) { v.hostPort = 7777; }},
        {"dialog", "host-port", "65536", [](Values& v) { v.hostPort = 7777; }},
        {"dialog", "join-address", longAddress.c_str(), [](Values& v) { v.joinAddress.clear(); }},
        {"keys1", "bomb", "HYPER", [](Values& v) { v.options.keys[0].bomb = keySets[0].bomb; }},
        {"keys2", "up", "ESCAPE", [](Values& v) { v.options.keys[1].up = keySets[1].up; }},
        {"keys2", "trigger", "", [](Values& v) { v.options.keys[1].detonate = keySets[1].detonate; }},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        write(unusualFile(c.group, c.key, c.value));
        Settings settings;
        const std::string said = load(settings);
        Values expected = unusualValues();
        c.expected(expected);
        // The other values must keep their unusual settings, so falling back to the defaults as a
        // whole would fail here.
        EXPECT_EQ(printed(valuesOf(settings)), printed(expected));
        EXPECT_NE(said.find(path_ + ": [" + c.group + "] " + c.key + " "), std::string::npos) << said;
        EXPECT_NE(said.find("instead"), std::string::npos) << said;
        // One bad value gives exactly one line on stderr, which also shows that no other value was
        // rejected.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(fs::exists(path_)) << "a bad value does not set the file aside";
    }
}

// An address too long for the file is cut where a character ends, so that
// the file stays text and is read back.
TEST_F(SettingsFile, ALongAddressIsCutWithoutBreakingACharacter)
{
    Settings first;
    load(first);
    std::string address;
    while (address.size() < 2 * Settings::MaxAddressBytes)
        address += "\u30db";  // three bytes
    // The single byte in front shifts the character ends to 1, 4, 7, 10 and so on. With a limit of
    // 12, for example, the cut would have to come at 10, since the next character ends at 13.
    first.setPlay(LaunchOptions::Online::Join, 7777, "a" + address);
    EXPECT_LE(first.joinAddress().size(), Settings::MaxAddressBytes);
    // Cutting before a three-byte character gives up at most two bytes of the limit. An address
    // shortened by more than that lost a character that still fitted.
    EXPECT_GT(first.joinAddress().size(), Settings::MaxAddressBytes - 3);
    bool saved = false;
    save(first, saved);
    ASSERT_TRUE(saved);
    Settings second;
    EXPECT_EQ(load(second), "");
    EXPECT_EQ(second.joinAddress(), first.joinAddress());
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(SettingsFile, KeysThatClashFallBackToTheirSetsDefaults)
{
    struct Clash {
        const char* what;
        std::string file;
        std::array<KeySet, 2> keys;
        // Counts the lines on stderr, one for each set that falls back.
        int messages;
    };
    const uint8_t up = key("UP");
    // A set that clashes falls back as a whole. In the first case up and left are both Z, so all
    // six keys of the first set return to keySets[0], while the second set keeps its UP. Actions
    // that the file does not name have their set's default, which is why the expected sets are
    // filled up from keySets. In the last two cases the keys brought back by one set clash with
    // the other, so both fall back.
    const Clash cases[] = {
        {"two actions of the first set on one key",
         "[keys1]\nup=Z\nleft=Z\n[keys2]\nup=UP\n",
         {keySets[0],
          KeySet{up, keySets[1].left, keySets[1].down, keySets[1].right, keySets[1].bomb, keySets[1].detonate}},
         1},
        {"the second set on a key of the first",
         "[keys1]\nup=UP\n[keys2]\nbomb=UP\n",
         {KeySet{up, keySets[0].left, keySets[0].down, keySets[0].right, keySets[0].bomb, keySets[0].detonate},
          keySets[1]},
         1},
        {"two actions of the second set on one key",
         "[keys1]\nup=UP\n[keys2]\nup=Z\nleft=Z\n",
         {KeySet{up, keySets[0].left, keySets[0].down, keySets[0].right, keySets[0].bomb, keySets[0].detonate},
          keySets[1]},
         1},
        // The second set's own keys clash again with the first set's I.
        {"the second set's key in the first, the second clashing",
         "[keys1]\nup=I\n[keys2]\nup=L\n",
         {keySets[0], keySets[1]},
         2},
        // The first set's own keys clash with the second set's W.
        {"the first set clashing, its own key in the second",
         "[keys1]\nup=Z\nleft=Z\n[keys2]\nup=W\n",
         {keySets[0], keySets[1]},
         2},
    };
    for (const Clash& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        Settings settings;
        const std::string said = load(settings);
        EXPECT_TRUE(settings.options().keys == c.keys) << printed(valuesOf(settings));
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.messages) << said;
        EXPECT_NE(said.find("the set's own keys are used"), std::string::npos) << said;
    }
}

// Takes the calling thread's power to write where the permissions forbid
// it, as the tests run as root; capabilities belong to each thread.
class WithoutOverride {
public:
    WithoutOverride()
    {
        // This version describes the capabilities in two 32-bit halves, hence the arrays of two.
        // The C library has no wrappers for these calls, so they go through syscall.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        // If the present state cannot be read, nothing is changed, and active_ stays false so that
        // the destructor restores nothing.
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // The three capabilities have numbers below 32, so they all lie in the first half. Only
        // the effective set is reduced; the permitted set stays, and that is what allows the
        // destructor to take them back.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutOverride()
    {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the saved state a second time, perhaps while another object still needs
    // the reduced one.
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Files that cannot grow past a size, as on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default this signal ends the process. Once it is ignored, a write past the limit
        // returns an error instead, so it has to be set before the limit is lowered.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Only the soft limit is lowered. Lowering the hard one could not be undone without a
        // special capability.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        // The limit goes back up before the signal handler is restored, so there is no moment in
        // which a long write could end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

TEST_F(SettingsFile, AWriteThatFailsLeavesTheOldFileWholeAndIsSaidOnce)
{
    struct Failure {
        const char* what;
        bool readOnlyFolder;
        bool fullDisk;
    };
    const Failure cases[] = {{"a read-only folder", true, false}, {"a full disk", false, true}};
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a folder, so the first save makes the file that the failing
        // saves must then leave alone.
        fs::remove_all(folder_);
        Settings settings;
        load(settings);
        setValues(settings, unusualValues());
        bool saved = false;
        save(settings, saved);
        ASSERT_TRUE(saved);
        const std::string old = contents(path_);

        std::string said;
        {
            if (c.readOnlyFolder)
                chmod(folder_.c_str(), 0500);
            // Lives until the end of the block, so the folder is made writable and the file read
            // with the usual powers again. Without it root would write into the read-only folder
            // and the save would succeed.
            const WithoutOverride asUser;
            // The new file is as long as the old, the message (written to
            // the captured output, a file too) shorter.
            std::optional<FullDisk> full;
            // The volume stays one digit long, 3 becoming 1 or 2, so the new text has the old
            // length and its last byte no longer fits.
            if (c.fullDisk)
                full.emplace(old.size() - 1);
            // Two failing saves with different values: both must return false, but the count of
            // lines below allows only one message for the two.
            for (int volume : {1, 2}) {
                GameOptions changed = settings.options();
                changed.musicVolume = volume;
                settings.setOptions(changed);
                said += save(settings, saved);
                EXPECT_FALSE(saved);
            }
        }
        chmod(folder_.c_str(), 0700);
        EXPECT_EQ(contents(path_), old) << "the old file must stay whole";
        // Looks at the whole folder, so a temporary file left over under some other name would
        // show.
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"settings.ini"}) << "nothing half-written is left";
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("blastpit: settings: ", 0), 0u) << said;
        EXPECT_NE(said.find(path_), std::string::npos) << said;

        // Once it can be written again, the change is.
        save(settings, saved);
        // No setter is called between the last failure and this save. A failed save must therefore
        // keep the change as still to be written, and the value that arrives is the later one, 2.
        EXPECT_TRUE(saved);
        EXPECT_NE(contents(path_).find("music=2\n"), std::string::npos);
    }
}

TEST_F(SettingsFile, AFolderThatCannotBeMadeIsSaid)
{
    // A plain file takes the folder's name. This stops even root, since it is not a matter of
    // permissions.
    std::ofstream(root_ + "/blastpit") << "a file where the folder belongs";
    Settings settings;
    EXPECT_EQ(load(settings), "") << "nothing there to read";
    // Something has to change first: with nothing to write, save would return true without trying
    // to make the folder.
    settings.setDontAskAgain(true);
    // Starts as true so that the false expected below can only come from save.
    bool saved = true;
    const std::string said = save(settings, saved);
    EXPECT_FALSE(saved);
    EXPECT_NE(said.find("the folder " + folder_ + " cannot be made"), std::string::npos) << said;
}

}  // namespace
