/*
 * Runs the folder helpers and the replay pruning on real files in temporary folders and checks
 * what is left on disk. Results are checked through stat, or through the listing and existence
 * helpers that have tests of their own here. The pruning test relies on both of those helpers, so
 * a fault in either can show up there too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlatformFixtures.h"
#include "flow/ReplayWriter.h"
#include "platform/Folders.h"

using platform_fixtures::TempFolder;

namespace {

bool isFolder(const std::string& path)
{
    struct stat there {};
    return stat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode);
}

// Directory entries come in no promised order, so listings are sorted before they are compared
// with lists written in name order.
std::vector<std::string> sorted(std::vector<std::string> paths)
{
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

TEST(Folders, AreMadeWithEveryFolderAboveUnlessAFileStandsInTheWay)
{
    struct Case {
        const char* name;
        const char* path;  // under the temp folder, which holds a file "plain"
        bool made;
    };
    const Case cases[] = {
        {"one new folder", "one", true},
        {"new folders above it too", "a/b/c", true},
        {"a slash at the end", "d/e/", true},
        {"one there already", ".", true},
        {"a file where the folder belongs", "plain", false},
        {"a file where a folder above it belongs", "plain/below", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that folders from an earlier case cannot make a later one
        // pass.
        TempFolder temp;
        temp.write("plain", {1, 2, 3});
        const std::string path = temp.file(c.path);
        EXPECT_EQ(makeFolders(path), c.made);
        // In the refused cases stat finds a plain file at "plain", and fails for "plain/below"
        // because a file has nothing under it.
        EXPECT_EQ(isFolder(path), c.made);
    }
    EXPECT_FALSE(makeFolders(""));
}

TEST(Folders, ListOnlyPlainFilesWhoseNamesEndSo)
{
    TempFolder temp;
    temp.write("a.replay", {1});
    temp.write("b.replay", {});
    temp.write("b.replay.bad", {1});
    temp.write(".replay", {1});
    temp.write("c.txt", {1});
    temp.write("inside.replay/d.replay", {1});
    ASSERT_EQ(symlink("a.replay", temp.file("link.replay").c_str()), 0);
    ASSERT_EQ(symlink("gone", temp.file("broken.replay").c_str()), 0);
    // An empty file and a link to a plain file count. A bare ".replay", a folder with the right
    // ending, the file inside it and a broken link do not.
    EXPECT_EQ(sorted(filesNamedWith(temp.path(), ".replay")),
              (std::vector<std::string>{temp.file("a.replay"), temp.file("b.replay"), temp.file("link.replay")}));
    EXPECT_TRUE(filesNamedWith(temp.file("none"), ".replay").empty());
    EXPECT_TRUE(filesNamedWith(temp.file("c.txt"), ".replay").empty());
}

TEST(Folders, NothingIsWhereNoNameIsNotEvenABrokenLink)
{
    TempFolder temp;
    temp.write("plain", {1});
    ASSERT_EQ(symlink("gone", temp.file("broken").c_str()), 0);
    EXPECT_TRUE(nothingAt(temp.file("none")));
    EXPECT_TRUE(nothingAt(temp.file("plain/below"))) << "a file where a folder belongs";
    EXPECT_FALSE(nothingAt(temp.file("plain")));
    // The link's target is missing, but the link itself still takes up the name.
    EXPECT_FALSE(nothingAt(temp.file("broken")));
    EXPECT_FALSE(nothingAt(temp.path()));
}

TEST(Folders, PruningKeepsTheNewestReplaysAndNothingElseIsTouched)
{
    TempFolder temp;
    const std::vector<std::string> replays = {"20270101-090000-00000001.replay", "20270102-090000-00000001.replay",
                                              "20270103-090000-00000001.replay", "20270103-090000-00000002.replay"};
    for (const std::string& name : replays)
        temp.write(name, {1});
    temp.write("notes.txt", {1});
    // The two names starting 20270103 must stay: they sort last and were also written last.
    ReplayWriter::prune(temp.path(), 2);
    EXPECT_EQ(sorted(filesNamedWith(temp.path(), ".replay")),
              (std::vector<std::string>{temp.file(replays[2]), temp.file(replays[3])}));
    // The listing above sees only .replay names, so the text file needs its own check.
    EXPECT_FALSE(nothingAt(temp.file("notes.txt")));
    ReplayWriter::prune(temp.path(), 5);
    EXPECT_EQ(filesNamedWith(temp.path(), ".replay").size(), 2u) << "fewer than kept: none go";
}
