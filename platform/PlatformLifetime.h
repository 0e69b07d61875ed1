#pragma once

// Built before and destroyed after every program-wide object, so that the
// platform libraries close only once nothing holds their resources, and so
// that what the whole process shares is set before any thread starts.
class PlatformLifetime {
public:
    PlatformLifetime();
    ~PlatformLifetime();
    PlatformLifetime(const PlatformLifetime&) = delete;
    PlatformLifetime& operator=(const PlatformLifetime&) = delete;
};
