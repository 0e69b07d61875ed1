/*
 * Checks where the lock that keeps a second copy from running is placed, and when a copy is
 * refused. The fixture points XDG_RUNTIME_DIR and TMPDIR at fresh folders; each test then damages
 * one of them, acquires a guard, and looks at the outcome, the path and the message on standard
 * error. The expected order is the runtime folder, then a private folder under TMPDIR, then no
 * lock at all. The environment belongs to the whole process, so these tests must not run side by
 * side in one process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlatformFixtures.h"
#include "platform/InstanceGuard.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* LockName = "blastpit-Primary.lock";

// Points the runtime folder and the private fallback's base at folders of
// the test's own, and puts the environment back afterwards.
class LockPlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values are saved before setenv replaces them. Calling SetUp twice without a
        // TearDown between would save the test's own folders as the originals.
        keep("XDG_RUNTIME_DIR", savedRuntime_);
        keep("TMPDIR", savedTmp_);
        runtime_ = root_.file("runtime");
        tmp_ = root_.file("tmp");
        fs::create_directories(runtime_);
        fs::create_directories(tmp_);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override
    {
        restore("XDG_RUNTIME_DIR", savedRuntime_);
        restore("TMPDIR", savedTmp_);
        std::error_code ignored;
        // A case may have changed the folder's permissions or removed it, so they are put back for
        // the clean-up and an error is ignored.
        fs::permissions(runtime_, fs::perms::owner_all, ignored);
    }
    static void keep(const char* name, std::string& saved)
    {
        const char* value = std::getenv(name);
        // Marks a variable that was not set at all, which differs from one set to nothing;
        // restore() then unsets it again.
        saved = value != nullptr ? value : "\x01";
    }
    static void restore(const char* name, const std::string& saved)
    {
        if (saved == "\x01")
            unsetenv(name);
        else
            setenv(name, saved.c_str(), 1);
    }
    // The folder name carries the user id, so users sharing one temporary folder do not meet: id
    // 1000 gives blastpit-1000/blastpit-Primary.lock under tmp_.
    std::string privateLock() const { return tmp_ + "/blastpit-" + std::to_string(getuid()) + "/" + LockName; }
    std::string runtimeLock() const { return runtime_ + "/" + LockName; }

    platform_fixtures::TempFolder root_;
    std::string runtime_;
    std::string tmp_;
    std::string savedRuntime_;
    std::string savedTmp_;
};

TEST_F(LockPlaces, OnlyALockHeldByAnotherCopyRefusesTheSecond)
{
    InstanceGuard first;
    ASSERT_EQ(first.acquire(), InstanceGuard::Outcome::Acquired);
    EXPECT_EQ(first.path(), runtimeLock());
    // Both guards live in one process, so the lock has to conflict there too. POSIX record locks
    // would not, as they belong to the process.
    InstanceGuard second;
    EXPECT_EQ(second.acquire(), InstanceGuard::Outcome::HeldElsewhere);
    first.release();
    EXPECT_EQ(second.acquire(), InstanceGuard::Outcome::Acquired) << "a released lock is free again";
}

// None of these is another copy running: each falls back to the private
// folder, where a second copy is still refused.
TEST_F(LockPlaces, ARuntimeFolderThatCannotServeFallsBackToAPrivateFolder)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and get both paths as
        // arguments.
        void (*spoil)(const std::string& runtime, const std::string& lock);
        const char* said;  // what standard error says about it
    };
    const Case cases[] = {
        {"runtime folder missing", [](const std::string& runtime, const std::string&) { fs::remove_all(runtime); },
         "cannot serve"},
        {"runtime variable unset", [](const std::string&, const std::string&) { unsetenv("XDG_RUNTIME_DIR"); }, ""},
        {"runtime folder read-only",
         [](const std::string&, const std::string&) { setenv("XDG_RUNTIME_DIR", "/proc/self", 1); }, "cannot be made"},
        {"a link at the lock's path",
         [](const std::string& runtime, const std::string& lock) { fs::create_symlink(runtime + "/elsewhere", lock); },
         "symbolic link"},
        {"a folder at the lock's path", [](const std::string&, const std::string& lock) { fs::create_directory(lock); },
         "is a folder"},
        {"a fifo at the lock's path", [](const std::string&, const std::string& lock) { mkfifo(lock.c_str(), 0600); },
         "not a plain file"},
        {"a runtime folder anyone may write in",
         [](const std::string& runtime, const std::string&) { fs::permissions(runtime, fs::perms::all); },
         "others may write in it"},
        {"a runtime folder its group may write in",
         [](const std::string& runtime, const std::string&) {
             // Group write is enough to rule the folder out, even with no rights for the rest of
             // the world.
             fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec);
         },
         "others may write in it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a clean start: environment back, folders gone, then set up anew. The
        // spoiling has to come after SetUp, which would otherwise undo it.
        TearDown();
        fs::remove_all(runtime_);
        fs::remove_all(tmp_);
        SetUp();
        c.spoil(runtime_, runtimeLock());
        testing::internal::CaptureStderr();
        InstanceGuard first;
        const InstanceGuard::Outcome outcome = first.acquire();
        // The capture is ended before the assertion, which may leave the test, so it is not left
        // running and the text can be shown with a failure.
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(outcome, InstanceGuard::Outcome::Acquired) << said;
        EXPECT_EQ(first.path(), privateLock());
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        InstanceGuard second;
        testing::internal::CaptureStderr();
        EXPECT_EQ(second.acquire(), InstanceGuard::Outcome::HeldElsewhere);
        // Thrown away, but it must be fetched: GoogleTest allows one capture of standard error at
        // a time, and the next case starts another.
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(LockPlaces, AnotherUsersLockFileIsNeitherUsedNorTakenForACopyRunning)
{
    // Only a privileged process may give a file to another user, so without root the situation
    // can't be set up.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a file of another user's needs root";
    std::ofstream(runtimeLock()) << "";
    // The id only has to differ from the one running the test, which is root's 0 here.
    ASSERT_EQ(chown(runtimeLock().c_str(), 65534, 65534), 0);
    testing::internal::CaptureStderr();
    InstanceGuard guard;
    EXPECT_EQ(guard.acquire(), InstanceGuard::Outcome::Acquired);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(guard.path(), privateLock());
    EXPECT_NE(said.find("another user"), std::string::npos) << said;
}

// Another user could move the lock out of the folder and start a second
// copy: the lock goes to the private folder, which stays refused to a
// second copy whatever becomes of the runtime folder's files.
TEST_F(LockPlaces, AnotherUsersRuntimeFolderThatAnyoneMayWriteInIsNotUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a folder of another user's needs root";
    ASSERT_EQ(chown(runtime_.c_str(), 65534, 65534), 0);
    // The sticky bit keeps other users from renaming or removing files they do not own, but the
    // folder's owner still can, so the folder must be refused even with it.
    fs::permissions(runtime_, fs::perms::all | fs::perms::sticky_bit);
    testing::internal::CaptureStderr();
    InstanceGuard first;
    EXPECT_EQ(first.acquire(), InstanceGuard::Outcome::Acquired);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.path(), privateLock());
    EXPECT_NE(said.find("belongs to another user"), std::string::npos) << said;
    // The folder is judged before use: no lock file may be left behind in it.
    EXPECT_FALSE(fs::exists(runtimeLock()));
    InstanceGuard second;
    testing::internal::CaptureStderr();
    EXPECT_EQ(second.acquire(), InstanceGuard::Outcome::HeldElsewhere);
    testing::internal::GetCapturedStderr();
}

TEST_F(LockPlaces, APrivateFolderOthersCouldWriteInIsNotUsed)
{
    // The folder exists but no file can be made in it, not even by root, whom permission bits
    // would not stop. This forces the guard on to the private folder.
    setenv("XDG_RUNTIME_DIR", "/proc/self", 1);
    const std::string folder = tmp_ + "/blastpit-" + std::to_string(getuid());
    fs::create_directory(folder);
    // Set in a second step because the process's umask trims the mode that create_directory asks
    // for.
    fs::permissions(folder, fs::perms::all);
    testing::internal::CaptureStderr();
    InstanceGuard guard;
    EXPECT_EQ(guard.acquire(), InstanceGuard::Outcome::NoLockPlace) << "the game still runs, unguarded";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(guard.held());
    EXPECT_NE(said.find("others may write in it"), std::string::npos) << said;
    // The refused folder must stay untouched, so no lock file may appear in it.
    EXPECT_FALSE(fs::exists(folder + "/" + LockName));
}

}  // namespace
