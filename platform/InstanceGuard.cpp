#include "platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/StartupReport.h"

namespace {

constexpr const char* LockName = "blastpit-Primary.lock";

enum class Attempt { Locked, Busy, Unusable };

// A folder of this user's that nobody else can write in.
bool onlyOursToWrite(int dirFd)
{
    struct stat info {};
    return fstat(dirFd, &info) == 0 && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string describeOpenFailure(int error)
{
    switch (error) {
    case ELOOP: return "is a symbolic link, which is never followed";
    case EISDIR: return "is a folder, not a lock file";
    default: return std::string("cannot be made: ") + std::strerror(error);
    }
}

// Opens and locks name inside the folder open as dirFd. No links are
// followed and only a plain file of our own is taken, so a planted file can
// neither redirect the lock nor pass for ours.
Attempt lockIn(int dirFd, const std::string& shownPath, int& lockFd)
{
    const int fd = openat(dirFd, LockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int error = errno;
        // A folder at the path fails the write open with EISDIR.
        reportProblem(shownPath, describeOpenFailure(error));
        return Attempt::Unusable;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        reportProblem(shownPath, "belongs to another user or is not a plain file; not used");
        close(fd);
        return Attempt::Unusable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return Attempt::Busy;
        reportProblem(shownPath, std::string("cannot be locked: ") + std::strerror(error));
        return Attempt::Unusable;
    }
    lockFd = fd;
    return Attempt::Locked;
}

Attempt lockInRuntimeFolder(int& lockFd, std::string& path)
{
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir == nullptr || runtimeDir[0] != '/')
        return Attempt::Unusable;
    path = std::string(runtimeDir) + "/" + LockName;
    const int dirFd = open(runtimeDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        reportProblem(runtimeDir, std::string("the runtime folder cannot serve: ") + std::strerror(errno));
        return Attempt::Unusable;
    }
    // Whoever else may write in the folder may move the lock out of the way
    // and start a second copy.
    if (!onlyOursToWrite(dirFd)) {
        reportProblem(runtimeDir, "the runtime folder belongs to another user or others may write in it; not used");
        close(dirFd);
        return Attempt::Unusable;
    }
    const Attempt attempt = lockIn(dirFd, path, lockFd);
    close(dirFd);
    return attempt;
}

// A folder only this user can enter: made 0700 if missing, and taken only if
// it is a real folder of ours that nobody else can write.
Attempt lockInPrivateFolder(int& lockFd, std::string& path)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    const std::string folder = base + "/blastpit-" + std::to_string(getuid());
    path = folder + "/" + LockName;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reportProblem(folder, std::string("cannot be made: ") + std::strerror(errno));
        return Attempt::Unusable;
    }
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        reportProblem(folder, "is not a folder of ours (a link or a file stands there); not used");
        return Attempt::Unusable;
    }
    struct stat info {};
    if (fstat(dirFd, &info) != 0 || info.st_uid != getuid() || (info.st_mode & 0077) != 0) {
        reportProblem(folder, "belongs to another user or others may write in it; not used");
        close(dirFd);
        return Attempt::Unusable;
    }
    const Attempt attempt = lockIn(dirFd, path, lockFd);
    close(dirFd);
    return attempt;
}

}  // namespace

InstanceGuard::~InstanceGuard() { release(); }

InstanceGuard::Outcome InstanceGuard::acquire()
{
    if (held())
        return Outcome::Acquired;
    using Place = Attempt (*)(int&, std::string&);
    constexpr Place places[] = {lockInRuntimeFolder, lockInPrivateFolder};
    for (Place place : places) {
        int fd = -1;
        std::string path;
        const Attempt attempt = place(fd, path);
        if (attempt == Attempt::Busy)
            return Outcome::HeldElsewhere;
        if (attempt == Attempt::Locked) {
            fd_ = fd;
            path_ = path;
            return Outcome::Acquired;
        }
    }
    reportProblem("single-instance lock", "no safe place for it; this copy runs without one");
    return Outcome::NoLockPlace;
}

void InstanceGuard::release()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
        path_.clear();
    }
}
