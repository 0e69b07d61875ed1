/*
 * Hashes each composed frame into a text file; when no file could be opened, file_ stays null and
 * the other methods do nothing.
 */
#include "app/FrameLog.h"

#include <cstdlib>

#include "platform/SpriteBatch.h"

FrameLog::FrameLog()
{
    const char* path = std::getenv("BLASTPIT_FRAME_LOG");
    if (path != nullptr && path[0] != '\0')
        file_ = std::fopen(path, "w");
}

FrameLog::~FrameLog()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

void FrameLog::note(long frame, const SpriteBatch& picture)
{
    if (file_ == nullptr)
        return;
    // FNV-1a over the pixels, a word at a time.
    uint32_t h = 2166136261u;
    const uint32_t* p = picture.pixels();
    // Each word feeds the next step, so the order of the pixels counts too.
    for (int i = 0; i < SpriteBatch::FrameWidth * SpriteBatch::FrameHeight; ++i)
        h = (h ^ p[i]) * 16777619u;
    std::fprintf(file_, "%ld %08x\n", frame, static_cast<unsigned>(h));
}
