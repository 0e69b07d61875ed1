#pragma once
#include <string>

// Lets one copy of the game run per user: an exclusive lock on a file named
// after "Primary", held until the window is destroyed.
class InstanceGuard {
public:
    enum class Outcome {
        Acquired,       // this copy now holds the lock
        HeldElsewhere,  // another running copy holds it
        NoLockPlace,    // no safe place for a lock could be found at all
    };

    ~InstanceGuard();

    // Locks in $XDG_RUNTIME_DIR; when that folder cannot serve, or is not
    // this user's alone to write in, in a private folder of this user's own
    // under $TMPDIR (or /tmp). Only a lock that
    // another copy actually holds gives HeldElsewhere.
    Outcome acquire();
    void release();
    bool held() const { return fd_ >= 0; }
    // The lock file this copy holds, empty when none.
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};
