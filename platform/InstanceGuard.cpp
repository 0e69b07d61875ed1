#include "platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string lockPath()
{
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir != nullptr && runtimeDir[0] == '/')
        return std::string(runtimeDir) + "/blastpit-Primary.lock";
    return "/tmp/blastpit-Primary-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

InstanceGuard::~InstanceGuard() { release(); }

bool InstanceGuard::acquire()
{
    if (held())
        return true;
    // No links followed and no other user's file: a planted lock file in a
    // shared folder can neither redirect the open nor pass for ours.
    const int fd = open(lockPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()
        || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceGuard::release()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}
