#pragma once
#include <cstdint>
#include <cstdio>

class SpriteBatch;

// A line for every frame the loop runs, with a digest of the composed
// picture, written when BLASTPIT_FRAME_LOG names a file: the way to see from
// outside that a replay shows the pictures its session showed.
class FrameLog {
public:
    FrameLog();
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void note(long frame, const SpriteBatch& picture);

private:
    std::FILE* file_ = nullptr;
};
