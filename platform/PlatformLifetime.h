#pragma once

// Built before and destroyed after every program-wide object, so that the
// platform libraries close only once nothing holds their resources.
class PlatformLifetime {
public:
    PlatformLifetime() = default;
    ~PlatformLifetime();
    PlatformLifetime(const PlatformLifetime&) = delete;
    PlatformLifetime& operator=(const PlatformLifetime&) = delete;
};
