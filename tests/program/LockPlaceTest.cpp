#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "program/ProgramProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* LockName = "blastpit-Primary.lock";

bool waitFor(bool (*held)(const std::string&, const std::string&), const std::string& a, const std::string& b)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!held(a, b) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return held(a, b);
}

bool heldInEither(const std::string& runtime, const std::string& privateFolder)
{
    return lockHeldIn(runtime) || lockHeldIn(privateFolder);
}

}  // namespace

// A runtime folder that others may write in, another user's when the test
// can make one: whoever else writes there could move the first copy's lock
// away. The lock goes to the private folder instead, so a second copy is
// still refused after the runtime folder's lock has been moved.
TEST(LockPlace, AWorldWritableRuntimeFolderCannotLetASecondCopyStart)
{
    const std::string runtime = makeTempFolder("runtime");
    const std::string tmp = makeTempFolder("tmp");
    const std::string privateFolder = tmp + "/blastpit-" + std::to_string(getuid());
    if (geteuid() == 0) {
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
    }
    fs::permissions(runtime, fs::perms::all);

    ProgramProcess first;
    first.environment = {{"TMPDIR", tmp}};
    first.start(buildFolder(), runtime);
    ASSERT_TRUE(waitFor(heldInEither, runtime, privateFolder)) << first.errorOutput();
    // What another user could do to the lock in such a folder.
    std::error_code ignored;
    fs::rename(runtime + "/" + LockName, runtime + "/moved-away.lock", ignored);

    ProgramProcess second;
    second.environment = {{"TMPDIR", tmp}};
    second.start(buildFolder(), runtime, tmp + "/second-stderr.txt");
    const bool ended = second.waitForExit(30000);
    EXPECT_TRUE(ended) << "a second copy started";
    EXPECT_NE(second.errorOutput().find("already running"), std::string::npos) << second.errorOutput();
    EXPECT_NE(first.errorOutput().find("others may write in it; not used"), std::string::npos) << first.errorOutput();
    EXPECT_TRUE(lockHeldIn(privateFolder)) << "the first copy holds its lock in the private folder";

    second.stop();
    first.terminate();
    EXPECT_TRUE(first.waitForExit(15000));
    removeFolder(runtime);
    removeFolder(tmp);
}
