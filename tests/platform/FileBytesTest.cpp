#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/FileBytes.h"

namespace fs = std::filesystem;

namespace {

constexpr auto WriterComesAfter = std::chrono::seconds(3);

// Opens the pipe for writing once that long has passed, and closes it at
// once: a reader still waiting for a writer then reads an empty file
// instead of waiting for good.
class LateWriter {
public:
    explicit LateWriter(std::string pipe) : pipe_(std::move(pipe))
    {
        thread_ = std::thread([this] {
            const auto at = std::chrono::steady_clock::now() + WriterComesAfter;
            while (!done_ && std::chrono::steady_clock::now() < at)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!done_) {
                const int fd = open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~LateWriter()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::string pipe_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

// A data file is read only when it is a plain file, and whatever else
// stands at its path is refused without waiting on it.
TEST(FileBytes, ReadsOnlyAPlainFileAndWaitsOnNothing)
{
    platform_fixtures::TempFolder folder;
    folder.write("plain.bin", {1, 2, 3});
    folder.write("large.bin", std::vector<uint8_t>(17, 0));
    fs::create_directory(folder.file("folder"));
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    const LateWriter writer(folder.file("pipe"));

    struct Case {
        const char* name;
        std::string path;
        size_t maxSize;
        const char* said;  // nullptr: read
    };
    const Case cases[] = {
        {"a plain file", folder.file("plain.bin"), 16, nullptr},
        {"a plain file of just the largest size", folder.file("plain.bin"), 3, nullptr},
        {"a plain file too large", folder.file("large.bin"), 16, "larger"},
        {"a pipe nobody writes to", folder.file("pipe"), 16, "not a plain file"},
        {"a folder", folder.file("folder"), 16, "not a plain file"},
        {"a device that never ends", "/dev/zero", 16, "not a plain file"},
        {"nothing at all", folder.file("none.bin"), 16, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = {9};
        std::string why;
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(readFileBytes(c.path.c_str(), bytes, c.maxSize, why), c.said == nullptr) << why;
        EXPECT_LT(std::chrono::steady_clock::now() - began, WriterComesAfter) << "waited for a writer";
        if (c.said == nullptr)
            EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
        else
            EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
}
