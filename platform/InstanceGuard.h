#pragma once

// Lets one copy of the game run per user: an exclusive lock on a file named
// after "Primary", held until the window is destroyed.
class InstanceGuard {
public:
    ~InstanceGuard();

    // True when this copy now holds the lock.
    bool acquire();
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
